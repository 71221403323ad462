/*
 * Supplies the editable lists of countries, regions and towns, directly over the console's copy of
 * their tables. A shared template handles typing, deletion, refusals and validation, and relies on
 * each derived class for its fields, its remote calls and its duplicate checks. Both cell edits
 * and whole-record edits end in ModifierColonne, which looks for a duplicate name in the copy
 * before calling the server. Creations go straight to the service, whose refusal comes back
 * through TraiterException. The copy itself is not written here.
 */
#include "console/userbase/ContenusLieuxBU.h"

#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "console/userbase/ContenusFamillesBU.h"
#include "foundation/containers/Comparaisons.h"
#include "listparts/editors/Saisies.h"
#include "selection/list/ListeSelec.h"
#include "userbase/base/UTIBaseXi.h"

namespace {

NV_RESOURCESTRING(STitrePaysBU, u"Pays");
NV_RESOURCESTRING(STitreRegionsBU, u"Régions");
NV_RESOURCESTRING(STitreVillesBU, u"Villes");
NV_RESOURCESTRING(SAucunPaysBU, u"Aucun");
NV_RESOURCESTRING(SAucuneRegionBU, u"Aucune");
NV_RESOURCESTRING(SAucuneVilleBU, u"Aucune");
NV_RESOURCESTRING(SPaysDejaPresent, u"Ce pays est déjà dans la liste");
NV_RESOURCESTRING(SRegionDejaPresente, u"Cette région est déjà dans la liste");
NV_RESOURCESTRING(SVilleDejaPresente, u"Cette ville est déjà dans la liste");
NV_RESOURCESTRING(SSeulsPaysInutilises,
                  u"Seuls les pays inutilisés (%0:s) seront supprimés.\r\nConfirmez-vous la suppression ?");
NV_RESOURCESTRING(SSeulesRegionsInutilisees,
                  u"Seules les régions inutilisées (%0:s) seront supprimées.\r\nConfirmez-vous la suppression ?");
NV_RESOURCESTRING(SSeulesVillesInutilisees,
                  u"Seules les villes inutilisées (%0:s) seront supprimées.\r\nConfirmez-vous la suppression ?");
NV_RESOURCESTRING(SPaysTousUtilises, u"Le(s) pays sélectionné(s) est (sont) utilisé(s).");
NV_RESOURCESTRING(SRegionsToutesUtilisees, u"Les régions sélectionnées (%0:s) sont utilisées.");
NV_RESOURCESTRING(SVillesToutesUtilisees, u"Les villes sélectionnées (%0:s) sont utilisées.");
NV_RESOURCESTRING(SPaysNonSupprime, u"Le pays n'a pas pu être supprimé car il est utilisé.");
NV_RESOURCESTRING(SRegionNonSupprimee, u"La province n'a pas pu être supprimée car elle est utilisée.");
NV_RESOURCESTRING(SVilleNonSupprimee, u"La ville n'a pas pu être supprimée car elle est utilisée.");
NV_RESOURCESTRING(SPaysNonSupprimes, u"pays n'ont pas pu être supprimés car ils sont utilisés.");
NV_RESOURCESTRING(SRegionsNonSupprimees, u"provinces n'ont pas pu être supprimées car elles sont utilisées.");
NV_RESOURCESTRING(SVillesNonSupprimees, u"villes n'ont pas pu être supprimées car elles sont utilisées.");

// These numbers follow the order of the widths that ChoisirPays gives: code, name, nationality.
constexpr int32_t kColonneCodePays = 0;
constexpr int32_t kColonneNomPays = 1;
constexpr int32_t kColonneNationalitePays = 2;

// The type of entry is deduced from the table, which lets the shared constructor list the numbers
// of any of the three tables.
template <class T>
std::vector<uint32_t> TousLesNumeros(TXiCSType<T>* ATable) {
  return ATable->GetNumeros();
}

// A text with %0:s replaced by a number.
String FormatNombre(const ResString& ATexte, int32_t ANombre) {
  // With 3, the text for unused countries reads "Seuls les pays inutilisés (3) seront supprimés."
  return Format(LoadResString(ATexte), {IntToStr(ANombre)});
}

}  // namespace

// The initialisers are positional, so their order must follow the structure's fields. The static
// object lasts until the program ends, so the returned reference outlives any content that uses
// it.
const TypeTextesLieuBU& TextesPaysBU() {
  static const TypeTextesLieuBU t{&STitrePaysBU,         &SAucunPaysBU,     &SPaysDejaPresent, &SSeulsPaysInutilises,
                                  &SPaysTousUtilises,    &SPaysNonSupprime, &SPaysNonSupprimes};
  return t;
}
const TypeTextesLieuBU& TextesRegionsBU() {
  static const TypeTextesLieuBU t{&STitreRegionsBU,         &SAucuneRegionBU,     &SRegionDejaPresente,
                                  &SSeulesRegionsInutilisees, &SRegionsToutesUtilisees, &SRegionNonSupprimee,
                                  &SRegionsNonSupprimees};
  return t;
}
const TypeTextesLieuBU& TextesVillesBU() {
  static const TypeTextesLieuBU t{&STitreVillesBU,          &SAucuneVilleBU,     &SVilleDejaPresente,
                                  &SSeulesVillesInutilisees, &SVillesToutesUtilisees, &SVilleNonSupprimee,
                                  &SVillesNonSupprimees};
  return t;
}

// ---------------------------------------------------------------------------
// What the three share

template <class T>
TContenuLieuBU<T>::TContenuLieuBU(RefPtr<IAccesBaseUtilisateurs> AAcces, TXiCSType<T>* ATable,
                                  uint32_t ANumeroCourant, const TypeTextesLieuBU& ATextes)
    : TBase(ATable, nullptr, TousLesNumeros(ATable),
            ANumeroCourant != 0 ? std::vector<uint32_t>{ANumeroCourant} : std::vector<uint32_t>{}),
      FAcces(std::move(AAcces)),
      FTable(ATable),
      FTextes(ATextes) {}

// Sorts by name and falls back on Ident when the name comparison does not decide, so two entries
// of the same name keep a fixed order: Ident 4 comes before 9.
template <class T>
int32_t TContenuLieuBU<T>::ComparerContenus(const T& A, const T& B) {
  int32_t ordre = 0;
  if (ComparerChaines(A.Nom, B.Nom, ordre)) return ordre;
  return A.Ident < B.Ident ? -1 : (A.Ident > B.Ident ? 1 : 0);
}

template <class T>
void TContenuLieuBU<T>::AjouterContenu(const T& AContenu, uint32_t& ANumero) {
  // Unlike the family lists, no display row is added here: the number is the one the service gave,
  // or 0 if it gave none.
  ANumero = CreerDistant(AContenu);
}

template <class T>
void TContenuLieuBU<T>::EnregistrerEditionCellule(uint32_t ANumero, const T& AContenu, int32_t AColonne) {
  // The derived class decides whether the value may be sent, and may refuse a duplicate without
  // sending it.
  ModifierColonne(ANumero, AContenu, AColonne);
}

// Column 0 is the name for regions and towns, so saving it covers the whole edit. Countries, with
// three fields and the code in column 0, override this method.
template <class T>
void TContenuLieuBU<T>::ModifierContenu(const T& AContenu, uint32_t ANumero) {
  ModifierColonne(ANumero, AContenu, 0);
}

template <class T>
bool TContenuLieuBU<T>::EditerContenu(TListeSelec* AListe, TypeModeEditionSelec, int32_t AColonne, int32_t& ARang,
                                      T& AContenu) {
  if (!AListe || !AListe->Grille()) return false;
  // This is a copy of the field; the record changes only after a non-empty entry has been
  // accepted.
  String texte = Champ(AContenu, AColonne);
  TypeToucheDeValidation touche = tvAucune;
  if (!SaisirTexteSurCellule(AListe->Grille(), AListe->ColonneContenuVersColonneListe(AColonne),
                             AListe->LigneContenuVersLigneListe(ARang), LongueurMax(AColonne), true, true, nullptr,
                             touche, texte))
    return false;
  texte = Trim(texte);
  if (texte.empty()) return false;
  // Champ returns a reference, so this assignment writes into AContenu itself.
  Champ(AContenu, AColonne) = texte;
  return true;
}

// Refuses the whole selection as soon as one row does not lead to an entry of the table. An empty
// selection is refused as well.
template <class T>
bool TContenuLieuBU<T>::PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) {
  if (!TBase::PeutSupprimer(AListe, ALignes, AMessage)) return false;
  String premier;
  for (int32_t rang : ALignes) {
    uint32_t numero = 0;
    T contenu{};
    if (!this->LigneEnNumero(rang, numero) || !FTable->TryGetArticle(numero, contenu)) return false;
    // Keeps the first non-empty name met, for the message.
    if (premier.empty()) premier = contenu.Nom;
  }
  AMessage = premier;
  return !ALignes.empty();
}

// Works in three steps: keep the selected entries that may be deleted, ask, then count what the
// table still holds after the call. Used entries are filtered out beforehand, not sent for the
// server to reject.
template <class T>
bool TContenuLieuBU<T>::Supprimer(TListeSelec*, const std::vector<int32_t>& ALignes) {
  // Each entry is kept once, so the size comparison that chooses the question below is made on
  // distinct numbers.
  std::vector<uint32_t> selection;
  for (int32_t rang : ALignes) {
    uint32_t numero = 0;
    if (this->LigneEnNumero(rang, numero) && numero != 0 &&
        std::find(selection.begin(), selection.end(), numero) == selection.end())
      selection.push_back(numero);
  }
  std::vector<uint32_t> supprimables;
  // An entry a user still points to is not deletable, whatever the table says of itself.
  for (uint32_t numero : selection)
    if (FTable->SuppressionAutorisee(numero) && !FTable->EstReference(numero)) supprimables.push_back(numero);
  // Nothing can be deleted, so the user is informed and no question is asked. The text for
  // countries has no %0:s, so the number does not appear in it.
  if (supprimables.empty()) {
    AfficherInformation(FormatNombre(*FTextes.TousUtilises, static_cast<int32_t>(ALignes.size())),
                        LoadResString(STitreSuppressionImpossibleBU));
    return false;
  }
  // With 5 selected and 3 deletable, the question announces 3 deletions; with all 5 deletable, it
  // is the plain confirmation.
  const String question = supprimables.size() == selection.size()
                              ? LoadResString(SConfirmerCetteSuppression)
                              : FormatNombre(*FTextes.SeulsInutilises, static_cast<int32_t>(supprimables.size()));
  if (DemanderConfirmation(question) != kReponseOui) return false;
  bool reussi = false;
  try {
    SupprimerDistant(supprimables);
    reussi = true;
  } catch (const Exception&) {
    // Counted below from what the table still holds.
  }
  // A call can return normally and still leave entries behind, so the table is consulted whether
  // or not an exception was raised.
  int32_t restants = 0;
  for (uint32_t numero : supprimables)
    if (FTable->Existe(numero)) ++restants;
  if (restants > 0) {
    // The wording depends on how many deletions were asked for, not on how many failed: 1 left out
    // of 3 gives "1/3 " followed by the plural text.
    const String message = supprimables.size() < 2
                               ? LoadResString(*FTextes.UnNonSupprime)
                               : IntToStr(restants) + u"/" + IntToStr(static_cast<int32_t>(supprimables.size())) +
                                     u" " + LoadResString(*FTextes.PlusieursNonSupprimes);
    AfficherInformation(message, LoadResString(STitreSuppressionImpossibleBU));
  }
  // True means that the call raised nothing; some entries may still remain, as the message above
  // has then reported.
  return reussi;
}

template <class T>
bool TContenuLieuBU<T>::TraiterException(int32_t, const Exception& AException) {
  // Anything other than a server refusal is reported as not handled, without a message.
  if (!EstRefusServeurBU(AException)) return false;
  AfficherInformation(LoadResString(*FTextes.DejaPresent), LoadResString(STitreCreationImpossibleBU));
  return true;
}

// The pop-up allows several rows to be selected, which deletion can use, but a choice needs
// exactly one: with none or two selected, it cannot be validated.
template <class T>
bool TContenuLieuBU<T>::EstValidable(TListeSelec* AListe, const std::vector<int32_t>&, const std::vector<int32_t>&) {
  return AListe && AListe->GetLignesSelectionnees().size() == 1;
}

// Only informs the user. The caller must return straight after it so that the duplicate is not
// sent.
template <class T>
void TContenuLieuBU<T>::RefuserDoublon() {
  AfficherInformation(LoadResString(*FTextes.DejaPresent), LoadResString(STitreModificationImpossibleBU));
}

// The template's bodies are in this source file, so each entry type used elsewhere must be
// instantiated here; a further type would need its own line.
template class TContenuLieuBU<TypePaysBU>;
template class TContenuLieuBU<TypeRegionBU>;
template class TContenuLieuBU<TypeVilleBU>;

// ---------------------------------------------------------------------------
// Countries

TContenuSelecPays::TContenuSelecPays(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t ANumeroCourant)
    : TContenuLieuBU(AAcces, AAcces->GetBase()->Pays(), ANumeroCourant, TextesPaysBU()) {}

String TContenuSelecPays::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  switch (AColonne) {
    case kColonneCodePays: return LoadResString(STitreColonneCodePays);
    case kColonneNomPays: return LoadResString(STitreColonneNomLieu);
    case kColonneNationalitePays: return LoadResString(STitreColonneNationalite);
    default: return String();
  }
}

String TContenuSelecPays::GetTexteChamp(uint32_t, const TypePaysBU& AContenu, int32_t AColonne) {
  switch (AColonne) {
    case kColonneCodePays: return AContenu.Code;
    case kColonneNomPays: return AContenu.Nom;
    case kColonneNationalitePays: return AContenu.Nationalite;
    default: return String();
  }
}

// A reference must be returned for any column, so every column other than the code and the
// nationality leads to the name.
String& TContenuSelecPays::Champ(TypePaysBU& AContenu, int32_t AColonne) {
  if (AColonne == kColonneCodePays) return AContenu.Code;
  if (AColonne == kColonneNationalitePays) return AContenu.Nationalite;
  return AContenu.Nom;
}

// The code has its own limit; the name and the nationality share the one for names.
int32_t TContenuSelecPays::LongueurMax(int32_t AColonne) {
  return AColonne == kColonneCodePays ? kLongueurMaxCodePays : kLongueurMaxNomLieu;
}

uint32_t TContenuSelecPays::CreerDistant(const TypePaysBU& AContenu) {
  uint32_t numero = 0;
  // The service takes name, nationality, code, which is not the order of the columns. All three
  // are strings, so the compiler would not notice a swap.
  GetServicePaysBU(FAcces.get())->Creer(AContenu.Nom, AContenu.Nationalite, AContenu.Code, numero);
  return numero;
}

void TContenuSelecPays::SupprimerDistant(const std::vector<uint32_t>& ANumeros) {
  GetServicePaysBU(FAcces.get())->SupprimerTableau(ANumeros, OOT_ContinuerSiErreur);
}

// Sends one field, and only if it differs from the stored one, so confirming a cell without
// changing it causes no remote call.
void TContenuSelecPays::ModifierColonne(uint32_t ANumero, const TypePaysBU& AContenu, int32_t AColonne) {
  TXiPaysBU* pays = FAcces->GetBase()->Pays();
  TypePaysBU stocke{};
  pays->TryGetArticle(ANumero, stocke);
  switch (AColonne) {
    // The code is sent without a search for duplicates, unlike the name and the nationality.
    case kColonneCodePays:
      if (AContenu.Code != stocke.Code) GetServicePaysBU(FAcces.get())->ModifierCode(ANumero, AContenu.Code);
      break;
    case kColonneNomPays: {
      // Finding the entry itself is not a duplicate: country 7 may keep its own name, but taking
      // the name held by country 4 is refused.
      const uint32_t autre = pays->ChercherParNom(AContenu.Nom);
      if (autre != 0 && autre != ANumero) {
        RefuserDoublon();
        return;
      }
      if (AContenu.Nom != stocke.Nom) GetServicePaysBU(FAcces.get())->ModifierNom(ANumero, AContenu.Nom);
      break;
    }
    case kColonneNationalitePays: {
      // The nationality must be unique as well, under the same rule as the name.
      const uint32_t autre = pays->ChercherParNationalite(AContenu.Nationalite);
      if (autre != 0 && autre != ANumero) {
        RefuserDoublon();
        return;
      }
      if (AContenu.Nationalite != stocke.Nationalite)
        GetServicePaysBU(FAcces.get())->ModifierNationalite(ANumero, AContenu.Nationalite);
      break;
    }
    default: break;
  }
}

// Both searches are made before anything is sent. Otherwise a duplicate nationality would be found
// only after the code and the name had already been changed on the server.
void TContenuSelecPays::ModifierContenu(const TypePaysBU& AContenu, uint32_t ANumero) {
  TXiPaysBU* pays = FAcces->GetBase()->Pays();
  const uint32_t memeNom = pays->ChercherParNom(AContenu.Nom);
  const uint32_t memeNationalite = pays->ChercherParNationalite(AContenu.Nationalite);
  if ((memeNom != 0 && memeNom != ANumero) || (memeNationalite != 0 && memeNationalite != ANumero)) {
    RefuserDoublon();
    return;
  }
  // Each call compares its own field with the stored one, so an edit of the name alone leads to
  // one remote call, not three.
  ModifierColonne(ANumero, AContenu, kColonneCodePays);
  ModifierColonne(ANumero, AContenu, kColonneNomPays);
  ModifierColonne(ANumero, AContenu, kColonneNationalitePays);
}

// ---------------------------------------------------------------------------
// Regions and towns: a rename is sent even when the name is unchanged.

TContenuSelecRegionBU::TContenuSelecRegionBU(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t ANumeroCourant)
    : TContenuLieuBU(AAcces, AAcces->GetBase()->Regions(), ANumeroCourant, TextesRegionsBU()) {}

String TContenuSelecRegionBU::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  return AColonne == 0 ? LoadResString(STitreColonneNomLieu) : String();
}

String TContenuSelecRegionBU::GetTexteChamp(uint32_t, const TypeRegionBU& AContenu, int32_t AColonne) {
  return AColonne == 0 ? AContenu.Nom : String();
}

// The number stays 0 unless the service fills it in, and AjouterContenu passes it on as it is.
uint32_t TContenuSelecRegionBU::CreerDistant(const TypeRegionBU& AContenu) {
  uint32_t numero = 0;
  GetServiceRegionBU(FAcces.get())->Creer(AContenu.Nom, numero);
  return numero;
}

void TContenuSelecRegionBU::SupprimerDistant(const std::vector<uint32_t>& ANumeros) {
  GetServiceRegionBU(FAcces.get())->SupprimerTableau(ANumeros, OOT_ContinuerSiErreur);
}

// The name is the only column. It is refused when another region already bears it; a match with
// the region being edited goes through.
void TContenuSelecRegionBU::ModifierColonne(uint32_t ANumero, const TypeRegionBU& AContenu, int32_t AColonne) {
  if (AColonne != 0) return;
  const uint32_t autre = FAcces->GetBase()->Regions()->ChercherParNom(AContenu.Nom);
  if (autre != 0 && autre != ANumero) {
    RefuserDoublon();
    return;
  }
  GetServiceRegionBU(FAcces.get())->ModifierNom(ANumero, AContenu.Nom);
}

TContenuVilleBU::TContenuVilleBU(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t ANumeroCourant)
    : TContenuLieuBU(AAcces, AAcces->GetBase()->Villes(), ANumeroCourant, TextesVillesBU()) {}

String TContenuVilleBU::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  return AColonne == 0 ? LoadResString(STitreColonneNomLieu) : String();
}

String TContenuVilleBU::GetTexteChamp(uint32_t, const TypeVilleBU& AContenu, int32_t AColonne) {
  return AColonne == 0 ? AContenu.Nom : String();
}

// A town is created from its name alone; neither a region nor a country is sent with it.
uint32_t TContenuVilleBU::CreerDistant(const TypeVilleBU& AContenu) {
  uint32_t numero = 0;
  GetServiceVilleBU(FAcces.get())->Creer(AContenu.Nom, numero);
  return numero;
}

void TContenuVilleBU::SupprimerDistant(const std::vector<uint32_t>& ANumeros) {
  GetServiceVilleBU(FAcces.get())->SupprimerTableau(ANumeros, OOT_ContinuerSiErreur);
}

// Applies the same rule as for regions, searching among the towns only, so a town may bear the
// name of a region.
void TContenuVilleBU::ModifierColonne(uint32_t ANumero, const TypeVilleBU& AContenu, int32_t AColonne) {
  if (AColonne != 0) return;
  const uint32_t autre = FAcces->GetBase()->Villes()->ChercherParNom(AContenu.Nom);
  if (autre != 0 && autre != ANumero) {
    RefuserDoublon();
    return;
  }
  GetServiceVilleBU(FAcces.get())->ModifierNom(ANumero, AContenu.Nom);
}
