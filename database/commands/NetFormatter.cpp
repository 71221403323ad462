/*
 * Gives base files a formatter that swaps a command's class for its alias when writing and back
 * when reading, and a registry that finds which formatter class suits a stream. Reading the
 * version of a file goes down three levels: the file is opened, the first two bytes select a
 * class, then a temporary formatter of that class reads the header. Each level reports through
 * negative codes, and the stream's position is put back after the probe and again after the
 * header.
 */
#include "database/commands/NetFormatter.h"

#include <filesystem>

#include "communication/channels/FichierReseau.h"
#include "database/commands/CommandesModifications.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/Flux.h"

// A null or closed file gives a formatter over a null stream, and the encoding is then set on
// nothing but this object.
TNetFormatter::TNetFormatter(IFichierNetBase* AFichier, RefPtr<INetTranslateurNomNetDonnee> ATranslateur,
                             TEncoding* AEncodage, RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ASource)
    : TAvecInterfaces(AEncodage, AFichier && AFichier->GetFichierReseau() ? AFichier->GetFichierReseau()->Flux() : nullptr,
                      false),
      FTranslateur(std::move(ATranslateur)),
      FFichier(AFichier),
      FSource(std::move(ASource)) {
  if (AFichier && AFichier->GetFichierReseau())
    if (RefPtr<IFormatter> propre = AFichier->GetFichierReseau()->Formateur()) propre->SetEncodage(AEncodage);
}

// AFormateur is dereferenced at once and must not be null. FFichier stays null, so Fichier()
// answers null for a formatter built this way.
TNetFormatter::TNetFormatter(IFormatter* AFormateur, RefPtr<INetTranslateurNomNetDonnee> ATranslateur,
                             RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ASource)
    : TAvecInterfaces(AFormateur->GetEncodage(), AFormateur->GetFlux(), false),
      FTranslateur(std::move(ATranslateur)),
      FSource(std::move(ASource)) {}

TEncoding* TNetFormatter::EncodageParDefaut() { return TEncoding::UTF8(); }

RefPtr<IResultat> TNetFormatter::LireDonnee(TCustomNetDonnee*& ANetDonnee) {
  ANetDonnee = nullptr;
  return nullptr;
}

RefPtr<IResultat> TNetFormatter::LireCommande(TCommandeModification*& ACommande) {
  ACommande = nullptr;
  return nullptr;
}

void TNetFormatter::EcrireMetaInfo(IMetaInfo* AMeta) {
  if (AMeta) {
    // Declared outside the inner block so that the alias outlives the section: the base class
    // writes it after the section has ended.
    RefPtr<IMetaInfo> alias;
    {
      TSectionMetaInfo section;
      if (RefPtr<IAvecAliasCommande> avecAlias = QueryRef<IAvecAliasCommande>(AMeta)) alias = avecAlias->GetMetaInfoAlias();
    }
    if (alias) return TAvecInterfaces::EcrireMetaInfo(alias.get());
  }
  TAvecInterfaces::EcrireMetaInfo(AMeta);
}

RefPtr<IMetaInfo> TNetFormatter::LireMetaInfo() {
  RefPtr<IMetaInfo> meta = TAvecInterfaces::LireMetaInfo();
  TSectionMetaInfo section;
  if (RefPtr<IAliasCommande> alias = QueryRef<IAliasCommande>(meta)) {
    RefPtr<IMetaInfo> commande = alias->GetMetaInfoCommande();
    // An alias that cannot name its command class is an error here, reported under the alias's own
    // name, rather than a null result.
    if (!commande) throw Exception(SMetaInfoManquante, meta->GetNom());
    return commande;
  }
  return meta;
}

// ---------------------------------------------------------------------------

String ExtensionNomFichier(StringView ANomFichier) {
  const size_t point = ANomFichier.rfind(u'.');
  if (point == StringView::npos) return {};
  const size_t separateur = ANomFichier.find_last_of(u"/\\:");
  // A dot in a folder name does not count: "dir.v2/base" has its last dot at 3 and its separator
  // at 6, so the answer is empty, while "dir/base.dat" gives ".dat".
  if (separateur != StringView::npos && separateur > point) return {};
  return String(ANomFichier.substr(point));
}

// Initialiser is pure virtual, so it can be reached only once the derived object is complete, not
// from this class's constructor.
void TListeNetFormatterClass::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  Initialiser();
}

TNetFormatterClass TListeNetFormatterClass::FormatterClassPourFichier(IFichierNetBase* AFichier) {
  if (!AFichier || !AFichier->GetFichierReseau()) return nullptr;
  RefPtr<IFormatter> formateur = AFichier->GetFichierReseau()->Formateur();
  if (!formateur) return nullptr;
  return FormatterClassPour(formateur.get(), AFichier->GetExtension());
}

TNetFormatterClass TListeNetFormatterClass::FormatterClassPour(IFormatter* AFormateur, StringView AExtension) {
  uint16_t signature = 0;
  TStream* flux = AFormateur->GetFlux();
  if (flux && flux->Size() >= 2) {
    const int64_t position = flux->Position();
    flux->SetPosition(0);
    uint8_t octets[2] = {0, 0};
    const int64_t lus = flux->Read(octets, 2);
    flux->SetPosition(position);
    // The first byte is the low one: 0x34 then 0x12 gives 0x1234. After a short read the signature
    // stays 0.
    if (lus == 2) signature = static_cast<uint16_t>(octets[0] | octets[1] << 8);
  }
  // The classes are asked even with signature 0, since one may decide by the extension or the
  // formatter. The first to accept wins, so the order of FClassesConnues matters.
  for (TNetFormatterClass classe : FClassesConnues)
    if (classe && classe->ReconnaitSignature(signature, AExtension, AFormateur)) return classe;
  return nullptr;
}

namespace {
// Frees a formatter created here, whatever happens.
class TLibererNetFormatter {
 public:
  explicit TLibererNetFormatter(TNetFormatter* formateur) : FFormateur(formateur) {}
  TLibererNetFormatter(const TLibererNetFormatter&) = delete;
  TLibererNetFormatter& operator=(const TLibererNetFormatter&) = delete;
  ~TLibererNetFormatter() {
    if (FFormateur) FFormateur->Free();
  }

 private:
  TNetFormatter* FFormateur;
};
}  // namespace

int32_t TListeNetFormatterClass::LireVersionFormateur(uint8_t AOption, IFormatter* AFormateur, StringView AExtension,
                                                      TNetFormatterClass& AClasse, TypeVersion& AVersion,
                                                      TypeProduitNorvane& AGenre,
                                                      RefPtr<IGestionSecretChiffrementSymetrique>& AInfosEntete) {
  AClasse = FormatterClassPour(AFormateur, AExtension);
  if (!AClasse) return -1;
  TStream* flux = AFormateur->GetFlux();
  const int64_t position = flux->Position();
  // Declared before the formatter and its guard, hence destroyed after them: the formatter is
  // freed first and the position restored last, on an exception too.
  struct TRestaurerPosition {
    TStream* Flux;
    int64_t Position;
    ~TRestaurerPosition() { Flux->SetPosition(Position); }
  } restaurer{flux, position};
  TNetFormatter* formateur = AClasse->CreerSurFormateur(AFormateur, FTranslateur, FSource);
  TLibererNetFormatter liberer(formateur);
  int32_t statut = formateur->LireInfosEntete(AOption, AVersion, AGenre, AInfosEntete);
  // A header read without error is still refused when its version is unusable: 0.9 turns 1 into
  // -1, 3.2 keeps 1. AClasse stays set in both cases.
  if (statut == 1 && (AVersion.EstVide() || AVersion.VersionMajeure() == 0)) statut = -1;
  return statut;
}

int32_t TListeNetFormatterClass::LireVersionFichier(uint8_t AOption, StringView ANomFichier,
                                                    TNetFormatterClass& AClasse, TypeVersion& AVersion,
                                                    TypeProduitNorvane& AGenre,
                                                    RefPtr<IGestionSecretChiffrementSymetrique>& AInfosEntete) {
  AClasse = nullptr;
  std::error_code erreur;
  const std::filesystem::path chemin{std::u16string(ANomFichier)};
  // The error_code overloads report a failed lookup without throwing, so it ends as -3, like an
  // empty name or a directory.
  if (ANomFichier.empty() || !std::filesystem::exists(chemin, erreur) || std::filesystem::is_directory(chemin, erreur))
    return -3;
  int32_t statut = -2;
  try {
    // Read only, others may go on reading and writing it meanwhile; the file
    // is closed with its last reference.
    RefPtr<TFichierReseau> fichier = New<TFichierReseau>(ANomFichier, 1, false, false, false);
    RefPtr<IFormatter> formateur = fichier->Formateur();
    formateur->SetEncodage(TEncoding::UTF8());
    statut = LireVersionFormateur(AOption, formateur.get(), ExtensionNomFichier(ANomFichier), AClasse, AVersion,
                                  AGenre, AInfosEntete);
  } catch (const std::exception&) {
    // Failures of the opening and of the header reader both end here. AClasse may already be set
    // by then, so the status has to be tested first.
    statut = -2;
  }
  return statut;
}
