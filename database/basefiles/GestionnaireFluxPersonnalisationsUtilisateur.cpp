/*
 * Derives the path of each user's personalisation file from the base's path, then reads and saves
 * those files. Every path function builds on DossierFichiersUtilisateurs, so reading, saving and
 * listing agree on one folder. A read joins a waiting import to the user's bytes in memory only; a
 * save writes the new content first and removes the import afterwards. The class has no state:
 * what links one call to the next is on disk.
 */
#include "database/basefiles/GestionnaireFluxPersonnalisationsUtilisateur.h"

#include <cerrno>
#include <cstring>

#include "foundation/system/NVDirectory.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/Flux.h"
#include "platform/core/Format.h"
#include "serialisation/documents/EcritureFichierSure.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

// The whole file; EFOpenError when it cannot be opened, EInOutError when it
// cannot be read to its end.
TBytes LireFichierEntier(const String& ANom) {
  TFileStream flux(ANom, fmOpenRead | fmShareDenyNone);
  const int64_t taille = flux.Size();
  TBytes octets(static_cast<size_t>(taille > 0 ? taille : 0));
  int64_t lus = 0;
  // One read may return fewer bytes than asked, so the loop continues from the count already
  // received. It stops at zero or less, and the check after it turns a short total into an
  // exception instead of returning truncated data.
  while (lus < taille) {
    const int64_t n = flux.Read(octets.data() + lus, taille - lus);
    if (n <= 0) break;
    lus += n;
  }
  if (lus != taille) throw EInOutError(Format(SLectureFichierIncomplete, ANom));
  return octets;
}

// A folder bearing the file's name counts as no file, so callers take their absent-file path
// instead of trying to open it.
bool FichierExiste(const String& ANom) { return TPath::Exists(ANom) && !TDirectory::Exists(ANom); }

}  // namespace

String NomBaseSansExtension(StringView ANomBase) {
  String nom = ExtraireNomFichier(ANomBase);
  // Only the last dot cuts: "Nom.v2.ext" gives "Nom.v2", and a name without a dot is kept whole.
  // Two bases in one folder that differ only by extension therefore share the same user folder.
  const size_t point = nom.rfind(u'.');
  if (point != String::npos) nom.resize(point);
  return Trim(nom);
}

String DossierBaseSansExtension(StringView ANomBase) {
  return ExtraireDossier(ANomBase) + NomBaseSansExtension(ANomBase);
}

String DossierFichiersUtilisateurs(StringView ANomBase) {
  const String dossier = DossierBaseSansExtension(ANomBase);
  return dossier + SeparateurPour(dossier) + kDossierUtilisateurs;
}

String MasqueFichiersUtilisateurs(StringView ANomBase) {
  const String dossier = DossierFichiersUtilisateurs(ANomBase);
  return dossier + SeparateurPour(dossier) + u"*.*";
}

String NomFichierFluxUtilisateur(StringView ANomBase, uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                 TypeProduitNorvane AGenreClient, StringView AExtension) {
  const String dossier = DossierFichiersUtilisateurs(ANomBase);
  // The widths are minimums padded with zeros: kind 1, ident 255 and product value 2 with
  // extension "util" give "01_000000FF_02.util". Changing this format would make existing files
  // unreachable.
  return dossier + SeparateurPour(dossier) +
         Format(u"%.2x_%.8x_%.2x.%s", static_cast<uint32_t>(AGenreUtilisateur), AIdentUtilisateur,
                static_cast<uint32_t>(AGenreClient), String(AExtension));
}

std::vector<String> ListerFichiersUtilisateurs(StringView ANomBase) {
  std::vector<String> fichiers;
  const String dossier = DossierFichiersUtilisateurs(ANomBase);
  std::vector<TypeEntreeDossier> entrees;
  const std::string natif = CheminNatif(dossier);
  // A path with no native form and a folder that can't be listed both give an empty list, not an
  // exception.
  if (natif.empty() || !ListerEntreesDossier(natif, u"*.*", entrees)) return fichiers;
  const char16_t separateur = SeparateurPour(dossier);
  for (const TypeEntreeDossier& entree : entrees)
    if (!entree.EstDossier) fichiers.push_back(dossier + separateur + entree.Nom);
  return fichiers;
}

TBytes TGestionnaireFluxPersonnalisationsUtilisateur::RecupererFlux(StringView ANomBase, uint8_t AGenreUtilisateur,
                                                                    uint32_t AIdentUtilisateur,
                                                                    TypeProduitNorvane AGenreClient) {
  const String nomUtil =
      NomFichierFluxUtilisateur(ANomBase, AGenreUtilisateur, AIdentUtilisateur, AGenreClient, kExtensionFluxUtilisateur);
  if (!FichierExiste(nomUtil)) return {};
  TBytes flux = LireFichierEntier(nomUtil);
  const String nomImp =
      NomFichierFluxUtilisateur(ANomBase, AGenreUtilisateur, AIdentUtilisateur, AGenreClient, kExtensionFluxEnAttente);
  if (!FichierExiste(nomImp)) return flux;
  const TBytes enAttente = LireFichierEntier(nomImp);
  TBinaryFormatter formateur(TEncoding::UTF8(), new TFluxMemoire(flux), true);
  // Moves to the end so that the marker follows the user's bytes instead of overwriting them. With
  // 100 bytes in the user's file and 20 waiting, the result is 100 + 4 (marker) + 4 (size) + 20 =
  // 128 bytes.
  formateur.GetFlux()->Seek(0, soEnd);
  formateur.EcrireCardinal(kMarqueurFluxEnAttente);
  TFluxMemoire contenu(enAttente);
  formateur.EcrireFlux(contenu);
  // The cast holds because the formatter was built just above on a TFluxMemoire; giving it another
  // kind of stream would break this line.
  return static_cast<TFluxMemoire*>(formateur.GetFlux())->Octets();
}

void TGestionnaireFluxPersonnalisationsUtilisateur::SauverFlux(const TBytes& AFlux, StringView ANomBase,
                                                               uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                                               TypeProduitNorvane AGenreClient) {
  // A folder that cannot be made shows as the file's creation error below.
  TDirectory::CreateDirectory(DossierFichiersUtilisateurs(ANomBase));
  // The user's file must be replaced before the waiting import is deleted: if this write raises,
  // the import is still on disk for the next read.
  EcrireFichierAtomique(
      NomFichierFluxUtilisateur(ANomBase, AGenreUtilisateur, AIdentUtilisateur, AGenreClient, kExtensionFluxUtilisateur),
      AFlux.data(), AFlux.size());
  const String nomImp =
      NomFichierFluxUtilisateur(ANomBase, AGenreUtilisateur, AIdentUtilisateur, AGenreClient, kExtensionFluxEnAttente);
  if (!FichierExiste(nomImp)) return;
  const std::string natif = CheminNatif(nomImp);
  // A file that vanished since the existence test (ENOENT) counts as deleted. Any other failure
  // raises, though by then the new user stream is already in place.
  if (natif.empty() || (std::remove(natif.c_str()) != 0 && errno != ENOENT))
    throw EInOutError(Format(SSuppressionFichierImpossible, nomImp));
}
