/*
 * Feeds the two editable lists of the family editor and carries their edits to the server. A typed
 * name travels from the grid cell into a display record, then to the remote service, and reaches
 * the display table only once the call has returned. Deletions go from list rows to display
 * numbers to user-base numbers, and the relations in the console's copy tell which items are in
 * use. A used family may still be deleted after a stronger question, while a used rubrique is held
 * back. After the question, the table is rebuilt from the copy and the list refilled.
 */
#include "console/userbase/ContenusFamillesBU.h"

#include "application/objects/MessageSimple.h"
#include "database/clientserver/XiClientServeur.h"
#include "listparts/editors/Saisies.h"
#include "selection/contents/ServicesListeSelec.h"
#include "selection/list/ListeSelec.h"
#include "serialisation/objects/ExceptionSerialisable.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"

// With 1 used out of 3 the text starts "1 famille sur 3 est utilisée"; with 2 out of 5 it starts
// "2 familles sur 5", and the confirmation follows on a second line. When none is used, only the
// plain confirmation of the selection is asked.
String QuestionSuppressionFamillesBU(int32_t AUtilisees, int32_t ASelectionnees) {
  if (AUtilisees == 0) return LoadResString(SConfirmerSuppressionSelection);
  String question = AUtilisees == 1 ? LoadResString(SUneFamilleSur)
                                    : IntToStr(AUtilisees) + u" " + LoadResString(SFamillesSur);
  question += u" " + IntToStr(ASelectionnees) + u" ";
  question += AUtilisees == 1 ? LoadResString(SEstUtilisee) : LoadResString(SSontUtilises);
  question += u"\r\n";
  question += AUtilisees == 1 ? LoadResString(SConfirmerSuppressionFamilleUtilisee)
                              : LoadResString(SConfirmerSuppressionFamillesUtilisees);
  return question;
}

// For 2 used out of 5, the first line says that 2 rubriques out of 5 cannot be deleted and the
// second asks about the others. The caller has already dealt with the case where all are used, so
// "the others" is not an empty set.
String QuestionSuppressionSousFamillesBU(int32_t AUtilisees, int32_t ASelectionnees) {
  if (AUtilisees == 0) return LoadResString(SConfirmerSuppressionSelection);
  return Format(LoadResString(SRubriquesUtiliseesSur), {AUtilisees, ASelectionnees}) + u"\r\n" +
         LoadResString(SConfirmerSuppressionAutresRubriques);
}

// Recognises a refusal in two forms: the exception object itself, or the serialisable wrapper that
// carries the original class name.
bool EstRefusServeurBU(const Exception& AException) {
  if (dynamic_cast<const EOperationImpossibleCS*>(&AException) != nullptr ||
      dynamic_cast<const EResultatAnnulation*>(&AException) != nullptr)
    return true;
  // The server's refusals are not serialisable themselves: they cross a
  // remote call under their class name.
  const auto* rendue = dynamic_cast<const EExceptionRendueSerialisable*>(&AException);
  // An exception of another type, such as a communication failure, does not count as a refusal.
  if (!rendue) return false;
  // These are compared as whole strings, so a derived or renamed server exception is recognised
  // only if its own name is added here.
  static const char16_t* const kRefusServeur[] = {u"EOperationImpossibleCS", u"EExceptionCreationImpossible",
                                                  u"EExceptionModificationImpossible",
                                                  u"EExceptionReferencementInvalide",
                                                  u"EExceptionReferencementArticleSurSuppression"};
  for (const char16_t* nom : kRefusServeur)
    if (rendue->NomClasseExceptionOrigine() == nom) return true;
  return false;
}

namespace {

// The name typed in place over a cell of the list's grid: trimmed, never empty.
bool SaisirNomFamilleSurCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang, String& ANom) {
  // Without a grid there is no cell to edit in, which is treated like a cancelled entry.
  if (!AListe || !AListe->Grille()) return false;
  TypeToucheDeValidation touche = tvAucune;
  // The editor works on a copy, so ANom keeps its value when the entry is cancelled or blank.
  String texte = ANom;
  // The content counts its own rows and columns; both are converted to the list's positions before
  // the editor is placed over the cell.
  if (!SaisirTexteSurCellule(AListe->Grille(), AListe->ColonneContenuVersColonneListe(AColonne),
                             AListe->LigneContenuVersLigneListe(ARang), kLongueurMaxNomFamilleBU, true, true, nullptr,
                             touche, texte))
    return false;
  // Trimming comes before the empty test, so a name made only of spaces is rejected too.
  texte = Trim(texte);
  if (texte.empty()) return false;
  ANom = texte;
  return true;
}

// Without list services there are no options to read, and editing is refused.
bool EditableParDoubleClic(IServicesListeSelec* AServices) {
  return AServices && AServices->GetOptionsListe().Contains(cSelecEditableDoubleClic);
}

void MontrerRefusBU(int32_t AGenreAction) {
  AfficherInformation(LoadResString(SDonneeExisteDeja),
                      AGenreAction == kActionSelecNouvelleLigne ? LoadResString(STitreCreationImpossibleBU)
                                                                : LoadResString(STitreModificationImpossibleBU));
}

}  // namespace

// ---------------------------------------------------------------------------
// Families

TContenuEditionFamillesBU::TContenuEditionFamillesBU(RefPtr<IAccesBaseUtilisateurs> AAcces)
    : TContenuFamillesBU(AAcces->GetBase()->Familles()), FAcces(std::move(AAcces)) {}

String TContenuEditionFamillesBU::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  switch (AColonne) {
    case cColonneFamilleNom: return LoadResString(STitreColonneLibelleFamille);
    case cColonneFamilleGenres: return LoadResString(STitreColonneGenresFamilleBU);
    default: return String();
  }
}

// Two numbers are in play: the service returns the user-base number, kept in NumeroFamille, while
// ANumero receives the number of the display table's row. It stays 0 when nothing was created.
void TContenuEditionFamillesBU::AjouterContenu(const TypeAffFamilleBU& AContenu, uint32_t& ANumero) {
  ANumero = 0;
  uint32_t famille = 0;
  // A family created from this list starts with the user kind alone, whatever kinds the display
  // record holds.
  GetServiceFamilleBU(FAcces.get())->Creer(AContenu.Nom, TypeGenresFamillesBU{GFBU_Utilisateur}, famille);
  if (famille == 0) return;
  TypeAffFamilleBU ligne;
  ligne.NumeroFamille = famille;
  TypeFamilleBU lue;
  // The copy is preferred to the typed text, since it holds the name and kinds as they were
  // recorded.
  if (FAcces->GetBase()->Familles()->TryGetArticle(famille, lue)) {
    ligne.Nom = lue.Nom;
    ligne.GenresFamilles = lue.GenresFamilles;
  } else {
    // The copy has not heard of it yet: the row shows what was asked.
    ligne.Nom = AContenu.Nom;
    ligne.GenresFamilles = TypeGenresFamillesBU{GFBU_Utilisateur};
  }
  ANumero = GetTableXi()->AjouterLigne(ligne);
}

void TContenuEditionFamillesBU::EnregistrerEditionCellule(uint32_t ANumero, const TypeAffFamilleBU& AContenu,
                                                          int32_t AColonne) {
  if (AColonne != cColonneFamilleNom) return;
  // The server is called first: if it raises, the display table is not touched and the row keeps
  // its former name.
  GetServiceFamilleBU(FAcces.get())->ModifierNom(AContenu.NumeroFamille, AContenu.Nom);
  GetTableXi()->ModifierLigne(ANumero, AContenu);
}

bool TContenuEditionFamillesBU::EditerContenu(TListeSelec* AListe, TypeModeEditionSelec, int32_t AColonne,
                                              int32_t& ARang, TypeAffFamilleBU& AContenu) {
  // Only the name can be typed, and only in a list opened with double-click editing.
  if (AColonne != cColonneFamilleNom || !EditableParDoubleClic(ServicesListe(AListe))) return false;
  return SaisirNomFamilleSurCellule(AListe, AColonne, ARang, AContenu.Nom);
}

// Goes from row to display number to user-base number. Rows that resolve to nothing or to 0 are
// skipped and repeats dropped, so the result can be shorter than ALignes; the order of first
// appearance is kept.
std::vector<uint32_t> TContenuEditionFamillesBU::FamillesDeLignes(const std::vector<int32_t>& ALignes) {
  std::vector<uint32_t> familles;
  for (int32_t rang : ALignes) {
    uint32_t numero = 0;
    if (!LigneEnNumero(rang, numero)) continue;
    const uint32_t famille = Table()->NumeroEnNumeroVrai(numero);
    if (famille != 0 && std::find(familles.begin(), familles.end(), famille) == familles.end())
      familles.push_back(famille);
  }
  return familles;
}

bool TContenuEditionFamillesBU::PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes,
                                              String& AMessage) {
  // The inherited test comes first; this override only adds conditions to it.
  if (!TContenuFamillesBU::PeutSupprimer(AListe, ALignes, AMessage)) return false;
  const std::vector<uint32_t> familles = FamillesDeLignes(ALignes);
  if (familles.empty()) return false;
  TypeFamilleBU famille;
  // One family that the copy no longer holds is enough to refuse the whole deletion.
  for (uint32_t numero : familles)
    if (!FAcces->GetBase()->Familles()->TryGetArticle(numero, famille)) return false;
  // The loop leaves the last family in the record, so the first is read again to give its name to
  // the message.
  FAcces->GetBase()->Familles()->TryGetArticle(familles.front(), famille);
  AMessage = famille.Nom;
  return true;
}

// Asks one question for the whole selection, then sends all the families in a single call, used
// ones included. The result is true only when the user agreed and the call returned without an
// exception.
bool TContenuEditionFamillesBU::Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) {
  const std::vector<uint32_t> familles = FamillesDeLignes(ALignes);
  if (familles.empty()) return false;
  TXiRelationFamilleBU* relations = FAcces->GetBase()->RelationsFamilles();
  // A family counts once as used, however many relations it has: three families with 0, 1 and 6
  // relations give 2.
  int32_t utilisees = 0;
  for (uint32_t famille : familles)
    if (!relations->ListerRelationsFamille(famille).empty()) ++utilisees;
  bool supprime = false;
  if (DemanderConfirmation(QuestionSuppressionFamillesBU(utilisees, static_cast<int32_t>(familles.size()))) ==
      kReponseOui) {
    try {
      GetServiceFamilleBU(FAcces.get())->SupprimerTableau(familles, OOT_ContinuerSiErreur);
      supprime = true;
    } catch (const Exception&) {
      // The rebuilt list shows what the server kept.
    }
  }
  // This runs after a refusal by the user or a failed call as well. The table is rebuilt before
  // the list is refilled, because the list shows the table's rows.
  Table()->Configurer();
  if (IServicesListeSelec* services = ServicesListe(AListe)) services->RemplirDeNouveau(false);
  return supprime;
}

bool TContenuEditionFamillesBU::TraiterException(int32_t AGenreAction, const Exception& AException) {
  MontrerRefusBU(AGenreAction);
  return EstRefusServeurBU(AException);
}

// ---------------------------------------------------------------------------
// Rubriques

TContenuEditionSousFamillesBU::TContenuEditionSousFamillesBU(RefPtr<IAccesBaseUtilisateurs> AAcces)
    : TContenuSousFamillesBU(AAcces->GetBase()->SousFamilles()), FAcces(std::move(AAcces)) {}

String TContenuEditionSousFamillesBU::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  return AColonne == cColonneFamilleNom ? LoadResString(STitreColonneRubriques) : String();
}

// A rubrique belongs to a family, so nothing is created while the table has no family chosen. As
// for families, ANumero ends as the display row's number, or 0.
void TContenuEditionSousFamillesBU::AjouterContenu(const TypeAffSousFamilleBU& AContenu, uint32_t& ANumero) {
  ANumero = 0;
  const uint32_t famille = Table()->NumeroFamille();
  if (famille == 0) return;
  uint32_t rubrique = 0;
  GetServiceSousFamilleBU(FAcces.get())->Creer(AContenu.Nom, famille, rubrique);
  if (rubrique == 0) return;
  TypeAffSousFamilleBU ligne;
  ligne.NumeroSousFamille = rubrique;
  TypeSousFamilleBU lue;
  // The typed name is used when the copy does not hold the new rubrique yet.
  ligne.Nom = FAcces->GetBase()->SousFamilles()->TryGetArticle(rubrique, lue) ? lue.Nom : AContenu.Nom;
  ANumero = GetTableXi()->AjouterLigne(ligne);
}

void TContenuEditionSousFamillesBU::EnregistrerEditionCellule(uint32_t ANumero, const TypeAffSousFamilleBU& AContenu,
                                                              int32_t AColonne) {
  if (AColonne != cColonneFamilleNom) return;
  // The remote call precedes the change of the row, so an exception leaves the row as it was.
  GetServiceSousFamilleBU(FAcces.get())->ModifierNom(AContenu.NumeroSousFamille, AContenu.Nom);
  GetTableXi()->ModifierLigne(ANumero, AContenu);
}

bool TContenuEditionSousFamillesBU::EditerContenu(TListeSelec* AListe, TypeModeEditionSelec, int32_t AColonne,
                                                  int32_t& ARang, TypeAffSousFamilleBU& AContenu) {
  // The same two conditions as for families apply: the name column, and double-click editing
  // enabled in the list.
  if (AColonne != cColonneFamilleNom || !EditableParDoubleClic(ServicesListe(AListe))) return false;
  return SaisirNomFamilleSurCellule(AListe, AColonne, ARang, AContenu.Nom);
}

// Gives each rubrique once, in row order, by its user-base number. The services and the relations
// take that number, not the display table's.
std::vector<uint32_t> TContenuEditionSousFamillesBU::SousFamillesDeLignes(const std::vector<int32_t>& ALignes) {
  std::vector<uint32_t> rubriques;
  for (int32_t rang : ALignes) {
    uint32_t numero = 0;
    if (!LigneEnNumero(rang, numero)) continue;
    const uint32_t rubrique = Table()->NumeroEnNumeroVrai(numero);
    if (rubrique != 0 && std::find(rubriques.begin(), rubriques.end(), rubrique) == rubriques.end())
      rubriques.push_back(rubrique);
  }
  return rubriques;
}

// Every selected rubrique must still exist in the copy; the message then takes the name of the
// first one.
bool TContenuEditionSousFamillesBU::PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes,
                                                  String& AMessage) {
  if (!TContenuSousFamillesBU::PeutSupprimer(AListe, ALignes, AMessage)) return false;
  const std::vector<uint32_t> rubriques = SousFamillesDeLignes(ALignes);
  if (rubriques.empty()) return false;
  TypeSousFamilleBU rubrique;
  for (uint32_t numero : rubriques)
    if (!FAcces->GetBase()->SousFamilles()->TryGetArticle(numero, rubrique)) return false;
  FAcces->GetBase()->SousFamilles()->TryGetArticle(rubriques.front(), rubrique);
  AMessage = rubrique.Nom;
  return true;
}

// Differs from the deletion of families: used rubriques are left out of the call, and only the
// free ones are sent.
bool TContenuEditionSousFamillesBU::Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) {
  const std::vector<uint32_t> rubriques = SousFamillesDeLignes(ALignes);
  if (rubriques.empty()) return false;
  TXiRelationFamilleBU* relations = FAcces->GetBase()->RelationsFamilles();
  std::vector<uint32_t> libres;
  for (uint32_t rubrique : rubriques)
    if (relations->ListerRelationsSousFamille(rubrique).empty()) libres.push_back(rubrique);
  // When all are used there is nothing to ask: the user is told so and the list is left as it is.
  if (libres.empty()) {
    AfficherInformation(rubriques.size() == 1 ? LoadResString(SRubriqueSelectionneeUtilisee)
                                              : LoadResString(SRubriquesSelectionneesUtilisees),
                        LoadResString(STitreSuppressionImpossibleBU));
    return false;
  }
  // With 5 selected and 3 free, 2 are used and the question mentions 2 out of 5. With 0 used, it
  // becomes the plain confirmation.
  const int32_t utilisees = static_cast<int32_t>(rubriques.size() - libres.size());
  bool supprime = false;
  if (DemanderConfirmation(QuestionSuppressionSousFamillesBU(utilisees, static_cast<int32_t>(rubriques.size()))) ==
      kReponseOui) {
    try {
      GetServiceSousFamilleBU(FAcces.get())->SupprimerTableau(libres, OOT_ContinuerSiErreur);
      supprime = true;
    } catch (const Exception&) {
      // The rebuilt list shows what the server kept.
    }
  }
  // Passing the current family again keeps the list on the rubriques of that family.
  Table()->Configurer(Table()->NumeroFamille());
  if (IServicesListeSelec* services = ServicesListe(AListe)) services->RemplirDeNouveau(false);
  return supprime;
}

bool TContenuEditionSousFamillesBU::TraiterException(int32_t AGenreAction, const Exception& AException) {
  MontrerRefusBU(AGenreAction);
  return EstRefusServeurBU(AException);
}
