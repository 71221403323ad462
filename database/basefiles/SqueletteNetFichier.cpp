/*
 * Records where the sections of a base file lie, without decoding them. The reader hands each
 * section's positions and sizes to TConstructeurSquelette, which adds or enlarges an element and
 * then moves the stream past the content. SetPositionSignature must therefore come before
 * GererNetDonnee and GererCommande, and the stream must stand at the start of the content when a
 * section is handed over.
 */
#include "database/basefiles/SqueletteNetFichier.h"

#include "database/persistence/ExceptionsBase.h"
#include "foundation/texts/Flux.h"
#include "serialisation/formatters/Formateur.h"

namespace {

const char16_t* const kNomElementParametres = u"PARAMETRES";
const char16_t* const kNomElementCommandes = u"COMMANDES";

// The element must lie within the stream: sizes come from the file.
void VerifierDansFlux(TStream* flux, const String& nom, int64_t debut, int64_t taille) {
  // The size is compared with what remains after the start, because adding two values taken from a
  // file could overflow. In a stream of 100 bytes, a start of 90 accepts a size of 10 and refuses
  // 11.
  if (debut < 0 || taille < 0 || !flux || debut > flux->Size() || taille > flux->Size() - debut)
    throw EExceptionLectureStream(ErreurDeMessage(Format(SElementSqueletteHorsFichier, nom)));
}

// Moves past the content of a section the skeleton does not decode.
void Sauter(IFormatter* formateur, const String& nom, int64_t taille) {
  TStream* flux = formateur->GetFlux();
  VerifierDansFlux(flux, nom, flux->Position(), taille);
  flux->Seek(taille, soCurrent);
}

}  // namespace

TElementSquelette::TElementSquelette(String ANom, TypeGenreElementSquelette AGenre, int64_t ADebut, int64_t ATaille,
                                     TStream* AFlux, RefPtr<IDecoupeurDonneesBrutes> ADecoupeur)
    : FDebut(ADebut),
      FTaille(ATaille),
      FNom(std::move(ANom)),
      FGenre(AGenre),
      FDecoupeurDonneesBrutes(std::move(ADecoupeur)) {
  // The member is tested because the parameter has been moved from. Without a splitter the range
  // is recorded but neither read nor checked here.
  if (!FDecoupeurDonneesBrutes) return;
  // Must precede the allocation below, which would otherwise take its size unchecked from the
  // file.
  VerifierDansFlux(AFlux, FNom, FDebut, FTaille);
  std::vector<uint8_t> octets(static_cast<size_t>(FTaille));
  // The position is put back on success and on failure alike, since the builder skips the content
  // from the current position right after this constructor.
  const int64_t position = AFlux->Position();
  try {
    AFlux->SetPosition(FDebut);
    AFlux->ReadBuffer(octets.data(), FTaille);
  } catch (...) {
    AFlux->SetPosition(position);
    throw;
  }
  AFlux->SetPosition(position);
  FModeDecoupage = FDecoupeurDonneesBrutes->ModeDecoupage(FGenre, FNom);
  FInfosDonneesBrute = FDecoupeurDonneesBrutes->Decouper(FGenre, FNom, FDebut, octets);
  if (FModeDecoupage == MD_FonctionInfosClient) FDecoupeurDonneesBrutes->Completer(FGenre, FNom, FInfosDonneesBrute);
}

int32_t TSqueletteNetFichier::GetNombreElements(TypeGenresElementSquelette AGenres) const {
  // An empty set contains no kind, so without this case the loop would count nothing.
  if (AGenres.Empty()) return static_cast<int32_t>(FElementsSquelette.size());
  int32_t n = 0;
  for (const auto& e : FElementsSquelette)
    if (AGenres.Contains(e->Genre())) ++n;
  return n;
}

TConstructeurSquelette::TConstructeurSquelette(TSqueletteNetFichier* ASquelette,
                                               RefPtr<IDecoupeurDonneesBrutes> ADecoupeur)
    : FSquelette(ASquelette), FDecoupeurDonneesBrutes(std::move(ADecoupeur)) {
  if (FDecoupeurDonneesBrutes) FSquelette->FTailleEmpreinte = FDecoupeurDonneesBrutes->TailleEmpreinte();
}

// Copies header values only and adds no element, so the header kinds do not show up among the
// elements this builder adds.
void TConstructeurSquelette::GererEnteteFichier(const TypeEnteteNetFichier& AEnteteFichier, bool AGestionEnteteNetBase,
                                                const TypeEnteteNetBase& AEnteteNetBase,
                                                RefPtr<IGestionSecretChiffrementSymetrique> AGestionSecretChiffrement,
                                                TypeProduitNorvane AProduitEcrivain,
                                                TypeGenreApplicationNorvane ATypeLogicielEcrivain,
                                                TypePaysDistribution APaysDistribution,
                                                const TypeVersion& AVersionBase) {
  FSquelette->FEnteteNetFichier = AEnteteFichier;
  FSquelette->FGestionEnteteNetBase = AGestionEnteteNetBase;
  FSquelette->FEnteteNetBase = AEnteteNetBase;
  FSquelette->FGestionSecretChiffrement = std::move(AGestionSecretChiffrement);
  FSquelette->FProduitEcrivain = AProduitEcrivain;
  FSquelette->FTypeLogicielEcrivain = ATypeLogicielEcrivain;
  FSquelette->FPaysDistribution = APaysDistribution;
  FSquelette->FVersionBase = AVersionBase;
}

void TConstructeurSquelette::GererParametresBase(IFormatter* AFormateur, int64_t ADebut, int64_t ATailleEntete,
                                                 int64_t ATaille) {
  // The element covers header and content, but only the content is skipped because the header has
  // already been read. With a header of 9 bytes and a content of 50, the element takes 59 and the
  // stream moves by 50.
  FSquelette->AjouterElement(std::make_unique<TElementSquelette>(kNomElementParametres, GES_ParametresBase, ADebut,
                                                                 ATailleEntete + ATaille, AFormateur->GetFlux(),
                                                                 FDecoupeurDonneesBrutes));
  Sauter(AFormateur, kNomElementParametres, ATaille);
}

void TConstructeurSquelette::GererNetDonnee(IFormatter* AFormateur, const String& ANomDonnee, int64_t APositionEntete,
                                            int64_t ATailleEntete, int64_t ATailleNetDonnee) {
  // The size runs from the tag to the end of the content. With the tag at 300, the header at 304,
  // 20 bytes of header and 100 of content, it is 4 + 20 + 100 = 124, so the element ends at 424.
  FSquelette->AjouterElement(std::make_unique<TElementSquelette>(
      ANomDonnee, GES_NetDonnee, FPositionSignature, APositionEntete - FPositionSignature + ATailleEntete + ATailleNetDonnee,
      AFormateur->GetFlux(), FDecoupeurDonneesBrutes));
  Sauter(AFormateur, ANomDonnee, ATailleNetDonnee);
}

void TConstructeurSquelette::GererCommande(IFormatter* AFormateur, int64_t APositionEntete, int64_t ATailleEntete,
                                           int64_t ATailleCommande) {
  if (!FElementCommandes) {
    // No splitter is passed: cutting happens once, in the constructor, while this element still
    // grows with later commands.
    auto element = std::make_unique<TElementSquelette>(
        kNomElementCommandes, GES_Commandes, FPositionSignature,
        APositionEntete - FPositionSignature + ATailleEntete + ATailleCommande, AFormateur->GetFlux(), nullptr);
    // The skeleton owns the element; this pointer stays valid when its vector grows, because only
    // the owning pointers move.
    FElementCommandes = element.get();
    FSquelette->AjouterElement(std::move(element));
  } else {
    // The start stays at the first command, so the blocks must follow one another without a gap
    // and the tag position must be set anew for each. If the first covers 500 to 527 and the
    // second has its tag at 527, header at 530, 4 bytes of header and 10 of content, 17 is added
    // and the element ends at 544.
    FElementCommandes->AjouterTaille(APositionEntete + ATailleEntete + ATailleCommande - FPositionSignature);
  }
  Sauter(AFormateur, kNomElementCommandes, ATailleCommande);
}
