/*
 * Builds and serves a two-level list: the data servers in service that the acting user
 * administers, each followed by its publications of the kind tied to the console. A row holds a
 * kind and a reference number, so the record behind it is looked up again in the tables when it is
 * needed. Creations, renamings and deletions are sent to the secondary-server service, and a
 * launch passes through ControlerLancement before the installation is posted. The user must be set
 * through DefinirUtilisateur before ConstruireLignes adds any row. FEditionEnCours keeps the
 * rename form closed while a name is being edited in its cell.
 */
#include "console/entities/ContenuListePlanningsClients.h"

#include "administration/entities/GestionServeurAdministre.h"
#include "application/objects/MessageSimple.h"
#include "application/winservices/ServiceControlManager.h"
#include "controls/input/SaisirTexte.h"
#include "drawing/images/NVPNGImage.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Exception.h"
#include "selection/list/ListeSelec.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

// A null base gives four null pointers and no error. ConstruireLignes then adds no row, and
// Publication and ServeurDonneesExiste answer false.
TypeTablesListePlannings TypeTablesListePlannings::De(TBaseXiUTI* ABase) {
  TypeTablesListePlannings tables;
  if (!ABase) return tables;
  tables.ServeursDonnees = ABase->ServeursDonnees();
  tables.Secondaires = ABase->ServeursSecondaires();
  tables.Utilisateurs = ABase->Utilisateurs();
  tables.Affectations = ABase->Affectations();
  return tables;
}

// Turns an Exception raised on the way into one message and the number 0, so a caller such as
// CreerPublication tests the number and needs no handler of its own.
uint32_t CreerServeurSecondaire(IServiceServeurSecondaire* AService, uint32_t AServeurDonnees,
                                TypeGenreServeurSecondaire AGenre, const String& ANom) {
  String racine;
  if (AGenre == GSS_ServeurHttp) racine = u"ts";
  else if (AGenre == GSS_ServeurServiceWeb) racine = u"tssw";
  // Stays 0, the value for "no publication", until Creer gives it another one.
  uint32_t numero = 0;
  try {
    // A missing service is thrown here to join the path of a failed Creer: same message, same 0.
    if (!AService) throw Exception(u"");
    AService->Creer(AServeurDonnees, AGenre, ANom, racine, numero);
  } catch (const Exception&) {
    AfficherInformation(LoadResString(SPublicationExisteDeja), LoadResString(SCreationPublicationImpossible));
    return 0;
  }
  return numero;
}

TContenuListePlanningsClients::TContenuListePlanningsClients(const TypeTablesListePlannings& ATables,
                                                             RefPtr<IServiceServeurSecondaire> AService,
                                                             TypeGenreApplicationNorvane AGenreConsole,
                                                             TypeEnvironnementListePlannings AEnvironnement)
    : FTables(ATables), FService(std::move(AService)), FGenreConsole(AGenreConsole),
      FEnvironnement(std::move(AEnvironnement)) {
  // The publication kind and the suffix depend on the console's kind and are set once.
  // ConstruireLignes selects publications by that kind, and CreerPublication passes both on to get
  // a name to propose. Rebrancher leaves them as they are.
  GenrePublicationDeConsole(FGenreConsole, FGenrePublication, FSuffixe);
  // This hook and Poste receive a default when the frame left them empty, because EtatService,
  // QuestionSuppression and ControlerLancement call them without a test, and calling an empty
  // std::function throws. The other hooks stay optional and are tested before they are called.
  if (!FEnvironnement.EtatServiceWindows)
    FEnvironnement.EtatServiceWindows = [](StringView ANom) { return TServiceControlManager::EtatDuServiceNT(ANom); };
  if (!FEnvironnement.Poste) FEnvironnement.Poste = [] { return TypePosteLancement::Local(); };
}

void TContenuListePlanningsClients::DefinirUtilisateur(TListeSelec* AListe, uint32_t AUtilisateur,
                                                       uint32_t AFiltreServeurDonnees) {
  // Both values are stored before the refresh, since ConstruireLignes reads them. With a null list
  // they are simply kept for the next fill.
  FUtilisateur = AUtilisateur;
  FFiltreServeurDonnees = AFiltreServeurDonnees;
  if (AListe) AListe->Actualiser(true);
}

// The common lookup behind the rows and the actions. The pointer is cleared first, so number 0 or
// a missing table leaves it null even for a caller that ignores the answer, as ControlerLancement
// does.
bool TContenuListePlanningsClients::Publication(uint32_t ANumero, const TypeServeurSecondaire*& APublication) {
  APublication = nullptr;
  return ANumero != 0 && FTables.Secondaires && FTables.Secondaires->TryGetArticlePtr(ANumero, APublication);
}

bool TContenuListePlanningsClients::LirePublication(uint32_t ANumero, TypeServeurSecondaire& APublication) {
  const TypeServeurSecondaire* p = nullptr;
  if (!Publication(ANumero, p)) return false;
  // The caller gets a value of its own here, where Publication hands out a pointer. On failure the
  // argument is left untouched.
  APublication = *p;
  return true;
}

// Number 0 means no server and is refused before the table is asked. A missing table also answers
// false.
bool TContenuListePlanningsClients::ServeurDonneesExiste(uint32_t ANumero) {
  return ANumero != 0 && FTables.ServeursDonnees && FTables.ServeursDonnees->Existe(ANumero);
}

void TContenuListePlanningsClients::ConstruireLignes() {
  if (!FTables.Utilisateurs || !FTables.ServeursDonnees || !FTables.Secondaires || !FTables.Affectations) return;
  // User 0 is the value before DefinirUtilisateur is called. It gives an empty list, as does a
  // user the table does not hold.
  if (FUtilisateur == 0 || !FTables.Utilisateurs->Existe(FUtilisateur)) return;
  // A filter of 7 gives the single number 7, while 0 takes every number in the table. A filtered
  // server still goes through the tests below, so the filter cannot bring in a server that is out
  // of service or that the user does not administer.
  const std::vector<uint32_t> serveurs =
      FFiltreServeurDonnees != 0 ? std::vector<uint32_t>{FFiltreServeurDonnees} : FTables.ServeursDonnees->GetNumeros();
  TTableAffBalaise* table = GetTableAffBalaise();
  for (uint32_t serveur : serveurs) {
    const TypeServeurDonnees* donnees = nullptr;
    if (!FTables.ServeursDonnees->TryGetArticlePtr(serveur, donnees) || donnees->Etat != ES_EnService) continue;
    if (!FTables.Affectations->EstAdministrateurServeur(FUtilisateur, serveur)) continue;
    // The server's row goes in before those of its publications. Server 5 with publications 8 and
    // 9 gives, as kind and reference, the rows (1, 5), (2, 8) and (2, 9). A server without a
    // publication keeps its row, from which a first one can be created.
    table->AjouterLigne(kGenreLigneServeurDonneesPlanning, serveur, 0, 0,
                        TypeCliquabiliteLigne{cCategorie, cCategorieNonMasquee, cDeployee});
    for (uint32_t publication : FTables.Secondaires->NumerosDeServeurEtGenre(serveur, FGenrePublication))
      table->AjouterLigne(kGenreLignePublicationPlanning, publication, 0, 1, TypeCliquabiliteLigne{});
  }
}

// Goes through the users and asks for each whether it administers the server. Those for whom
// EstUtilisateurSPR answers true are left out of the text, even when they administer it.
String TContenuListePlanningsClients::Administrateurs(uint32_t AServeurDonnees) {
  String texte;
  for (uint32_t utilisateur : FTables.Utilisateurs->GetNumeros()) {
    if (FTables.Utilisateurs->EstUtilisateurSPR(utilisateur)) continue;
    if (!FTables.Affectations->EstAdministrateurServeur(utilisateur, AServeurDonnees)) continue;
    // The separator is added only when a login is already there: a1 and b2 give "a1, b2", and a1
    // alone gives "a1".
    if (!texte.empty()) texte += u", ";
    texte += FTables.Utilisateurs->GetLogin(utilisateur).GetValeur();
  }
  return texte;
}

// The row's kind must be tested before its reference is used, because the same number can name a
// data server in one table and a publication in another. A record that can no longer be found
// gives an empty text. Publication rows leave the administrators column empty through their
// default case.
String TContenuListePlanningsClients::GetTexteChampLigne(uint32_t, const TypeContenuLigne& ALigne, int32_t AColonne) {
  if (ALigne.GenreLigne == kGenreLigneServeurDonneesPlanning) {
    const TypeServeurDonnees* donnees = nullptr;
    if (!FTables.ServeursDonnees || !FTables.ServeursDonnees->TryGetArticlePtr(ALigne.NumeroRef, donnees)) return {};
    switch (AColonne) {
      case kColonneNomPlanning: return donnees->NomSysteme;
      case kColonneAdministrateursPlanning: return Administrateurs(ALigne.NumeroRef);
      case kColonneLocalisationPlanning: return donnees->ParametresPublication.NomMachineLocal;
      default: return {};
    }
  }
  if (ALigne.GenreLigne == kGenreLignePublicationPlanning) {
    const TypeServeurSecondaire* p = nullptr;
    if (!Publication(ALigne.NumeroRef, p)) return {};
    switch (AColonne) {
      case kColonneNomPlanning: return p->NomPublie;
      case kColonneLocalisationPlanning: return p->ParametresPublication.NomMachineLocal;
      default: return {};
    }
  }
  return {};
}

String TContenuListePlanningsClients::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  switch (AColonne) {
    case kColonneNomPlanning: return LoadResString(STitreColonneNomPlanning);
    case kColonneAdministrateursPlanning: return LoadResString(STitreColonneAdministrateurPlanning);
    case kColonneLocalisationPlanning: return LoadResString(STitreColonneLocalisationPlanning);
    default: return {};
  }
}

String TContenuListePlanningsClients::GetHintTitre(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  return AColonne == kColonneAdministrateursPlanning ? LoadResString(SHintAdministrateursPlanning) : String();
}

// An unknown publication or an unset hook gives an empty name, which the callers take to mean that
// there is no service to ask about.
String TContenuListePlanningsClients::NomServiceWindows(uint32_t ANumero) {
  const TypeServeurSecondaire* p = nullptr;
  if (!Publication(ANumero, p) || !FEnvironnement.NomServiceWindows) return {};
  return FEnvironnement.NomServiceWindows(p->GUID);
}

uint32_t TContenuListePlanningsClients::EtatService(uint32_t ANumero) {
  const String nom = NomServiceWindows(ANumero);
  // Without a name the service manager is not queried, and the answer is the same 0 as for a
  // service that is not installed. EstServiceInstalle relies on that.
  return nom.empty() ? 0 : FEnvironnement.EtatServiceWindows(nom);
}

bool TContenuListePlanningsClients::EstServiceInstalle(uint32_t ANumero) { return EtatService(ANumero) != 0; }

String TContenuListePlanningsClients::NomImage(const TypeContenuLigne& ALigne) {
  if (ALigne.GenreLigne == kGenreLigneServeurDonneesPlanning) return kImageServeurDonneesPlanning;
  const TypeServeurSecondaire* p = nullptr;
  if (ALigne.GenreLigne != kGenreLignePublicationPlanning || !Publication(ALigne.NumeroRef, p)) return {};
  const String service = NomServiceWindows(ALigne.NumeroRef);
  uint8_t etat = 0;
  // When the local server is known, its state alone decides. A state outside the three cases gives
  // no image and does not fall back on the state in the user base, which is used only when no
  // local server answers.
  if (!service.empty() && FEnvironnement.EtatServeurLocal && FEnvironnement.EtatServeurLocal(service, etat)) {
    switch (etat) {
      case kEtatInaccessible: return kDiodeGris;
      case kEtatArrete: return kDiodeRouge;
      case kEtatEnService: return kDiodeVerte;
      default: return {};
    }
  }
  switch (p->Etat) {
    case ES_Lance: return kDiodeRouge;
    case ES_EnService: return kDiodeVerte;
    // A stopped publication shows the grey diode if its Windows service is installed and nothing
    // otherwise, which tells a publication already set up on this workstation from one that is
    // not.
    case ES_Arrete: return EstServiceInstalle(ALigne.NumeroRef) ? String(kDiodeGris) : String();
    default: return {};
  }
}

forms::TGraphic* TContenuListePlanningsClients::GetImageCelluleContenu(TListeSelec*, uint32_t,
                                                                       const TypeContenuLigne& AContenu,
                                                                       int32_t AColonne, int32_t,
                                                                       TypeOptionsAffichageImageCellule& AOptions) {
  if (AColonne != kColonneNomPlanning) return nullptr;
  // The picture before the name, as a tree's icon.
  AOptions.HAlign = forms::taLeftJustify;
  const String nom = NomImage(AContenu);
  if (nom.empty()) return nullptr;
  // An image the resources lack leaves the cell without one; the row stays readable.
  try {
    return GetCachedImage(nom);
  } catch (const Exception&) {
    return nullptr;
  }
}

bool TContenuListePlanningsClients::GetOptionsAffichageCelluleContenu(TListeSelec*, uint32_t,
                                                                      const TypeContenuLigne& AContenu,
                                                                      int32_t AColonne, int32_t,
                                                                      TypeOptionsAffichageCellule& AOptions) {
  if (AContenu.GenreLigne == kGenreLigneServeurDonneesPlanning) {
    AOptions.InitCumul(1, false);
    // Each cell keeps its own text (name, administrators, location).
    AOptions.FusionLigneEntiere = false;
    return true;
  }
  if (AContenu.GenreLigne == kGenreLignePublicationPlanning) {
    const TypeServeurSecondaire* p = nullptr;
    // EstCliquable and Editer test the same condition: name column, publication row, state
    // ES_Arrete. Change the three together, or a cell offered for editing would start a launch
    // instead.
    AOptions.EstEditable =
        AColonne == kColonneNomPlanning && Publication(AContenu.NumeroRef, p) && p->Etat == ES_Arrete;
    if (AColonne == kColonneNomPlanning) AOptions.Indentation = 1;
  }
  return true;
}

bool TContenuListePlanningsClients::EstCliquable(int32_t ARang, int32_t AColonne) {
  TypeContenuLigne ligne;
  // A rank that matches no row counts as clickable, so only a row positively found to be a stopped
  // publication answers false.
  if (!TryGetContenuDeLigne(ARang, ligne)) return true;
  const TypeServeurSecondaire* p = nullptr;
  return !(AColonne == kColonneNomPlanning && ligne.GenreLigne == kGenreLignePublicationPlanning &&
           Publication(ligne.NumeroRef, p) && p->Etat == ES_Arrete);
}

// Each match overwrites the one before. With server 5 and publications 8 and 9 selected in that
// order, the publication kind gives 9 and the data-server kind gives 5.
uint32_t TContenuListePlanningsClients::DerniereSelection(TListeSelec* AListe, TypeGenreLigne AGenre) {
  if (!AListe) return 0;
  uint32_t numero = 0;
  for (int32_t rang : AListe->GetLignesSelectionnees()) {
    TypeContenuLigne ligne;
    if (TryGetContenuDeLigne(rang, ligne) && ligne.GenreLigne == AGenre) numero = ligne.NumeroRef;
  }
  return numero;
}

uint32_t TContenuListePlanningsClients::GetServeurDonneesSelectionne(TListeSelec* AListe) {
  return DerniereSelection(AListe, kGenreLigneServeurDonneesPlanning);
}

uint32_t TContenuListePlanningsClients::GetPublicationSelectionnee(TListeSelec* AListe) {
  return DerniereSelection(AListe, kGenreLignePublicationPlanning);
}

bool TContenuListePlanningsClients::ControlerLancement(uint32_t ANumero) {
  const TypeServeurSecondaire* p = nullptr;
  // The answer is not tested: for an unknown number the check below is still made, with a null
  // record, and its verdict is returned.
  Publication(ANumero, p);
  return ControlerLancementPublication(ANumero, p, FService.get(), FEnvironnement.Poste());
}

uint32_t TContenuListePlanningsClients::CreerPublication(uint32_t AServeurDonnees) {
  const TypeServeurDonnees* donnees = nullptr;
  if (!FTables.ServeursDonnees || !FTables.ServeursDonnees->TryGetArticlePtr(AServeurDonnees, donnees)) return 0;
  // The proposed name is worked out from the names in the tables and the server's system name,
  // then serves as the starting text of the form. Cancelling the form gives 0 and nothing is sent.
  String nom =
      ProposerNomPublication(FTables.Secondaires, AServeurDonnees, FGenrePublication, donnees->NomSysteme, FSuffixe);
  if (!SaisirTexte(LoadResString(SNommerPublication), kLongueurNomPublicationSaisie, {}, false, nom, true)) return 0;
  return CreerServeurSecondaire(FService.get(), AServeurDonnees, FGenrePublication, nom);
}

void TContenuListePlanningsClients::LancerOuCreer(TListeSelec* AListe, int32_t ARang) {
  TypeContenuLigne ligne;
  if (!TryGetContenuDeLigne(ARang, ligne)) return;
  uint32_t publication = 0;
  if (ligne.GenreLigne == kGenreLigneServeurDonneesPlanning) {
    publication = CreerPublication(ligne.NumeroRef);
    // Refreshed before the launch checks, so the new row is asked for even if the launch is then
    // refused.
    if (publication != 0 && AListe) AListe->Actualiser(true);
  } else if (ligne.GenreLigne == kGenreLignePublicationPlanning) {
    publication = ligne.NumeroRef;
  }
  const TypeServeurSecondaire* p = nullptr;
  // A cancelled or failed creation, or a row of another kind, leaves the number at 0, which
  // Publication refuses. The checks must come before the posting, since nothing after this line
  // can hold the installation back.
  if (!Publication(publication, p) || !ControlerLancement(publication)) return;
  if (FEnvironnement.PosterInstallation) FEnvironnement.PosterInstallation(publication);
}

bool TContenuListePlanningsClients::Renommer(uint32_t ANumero, const String& ANom) {
  try {
    // Thrown so that a missing service ends in the same message and the same false as a refused
    // name.
    if (!FService) throw Exception(u"");
    FService->ModifierNomPublie(ANumero, Trim(ANom));
    return true;
  } catch (const Exception&) {
    AfficherInformation(LoadResString(SNomPublicationNonModifie), LoadResString(SModificationPublicationImpossible));
    return false;
  }
}

void TContenuListePlanningsClients::RenommerSelection(TListeSelec* AListe) {
  // Editer raises this flag while the cell editor is open. Without the test, a rename command
  // arriving in that time would open a second entry of a name on top of the first.
  if (FEditionEnCours || !AListe) return;
  const std::vector<int32_t> lignes = AListe->GetLignesSelectionnees();
  TypeContenuLigne ligne;
  const TypeServeurSecondaire* p = nullptr;
  // Exactly one row must be selected and it must be a publication. The state is not tested, so a
  // running publication passes here although its cell cannot be edited.
  if (lignes.size() != 1 || !TryGetContenuDeLigne(lignes.front(), ligne) ||
      ligne.GenreLigne != kGenreLignePublicationPlanning || !Publication(ligne.NumeroRef, p))
    return;
  String nom = p->NomPublie;
  if (!SaisirTexte(LoadResString(SRenommerPublication), kLongueurNomPublicationSaisie, {}, false, nom, true)) return;
  Renommer(ligne.NumeroRef, nom);
}

// Answers false on every path, after a rename as after a launch, because the work is done here
// through the service or the launch and no edited row is handed back.
bool TContenuListePlanningsClients::Editer(TListeSelec* AListe, TypeModeEditionSelec, int32_t AColonne,
                                           int32_t& ARang) {
  TypeContenuLigne ligne;
  if (!TryGetContenuDeLigne(ARang, ligne)) return false;
  const TypeServeurSecondaire* p = nullptr;
  const bool renommer = AColonne == kColonneNomPlanning && ligne.GenreLigne == kGenreLignePublicationPlanning &&
                        Publication(ligne.NumeroRef, p) && p->Etat == ES_Arrete;
  if (!renommer) {
    LancerOuCreer(AListe, ARang);
    return false;
  }
  if (!AListe || !AListe->Grille()) return false;
  String nom = p->NomPublie;
  TypeToucheDeValidation touche = tvAucune;
  // The flag must come down on both ways out, hence the handler that clears it and throws again.
  // Left up after an exception, it would make RenommerSelection return at once from then on.
  FEditionEnCours = true;
  bool saisi = false;
  try {
    saisi = SaisirTexteSurCellule(AListe->Grille(), AListe->ColonneContenuVersColonneListe(AColonne),
                                  AListe->LigneContenuVersLigneListe(ARang), kLongueurNomPublicationCellule, true,
                                  false, nullptr, touche, nom);
  } catch (...) {
    FEditionEnCours = false;
    throw;
  }
  FEditionEnCours = false;
  if (saisi) Renommer(ligne.NumeroRef, nom);
  return false;
}

// Whether the local server is known matters here, not its state, so the value read into etat is
// not used.
String TContenuListePlanningsClients::QuestionSuppression(uint32_t ANumero) {
  const String service = NomServiceWindows(ANumero);
  const bool installe = !service.empty() && FEnvironnement.EtatServiceWindows(service) != 0;
  uint8_t etat = 0;
  const bool enregistre =
      !service.empty() && FEnvironnement.EtatServeurLocal && FEnvironnement.EtatServeurLocal(service, etat);
  // The installed service is tested before the known local server, so the wider question wins. In
  // a GANV_AdminServeurHttp console, a service both installed and known gives the text naming the
  // Windows service; one only known gives the text without it; neither gives the plain question,
  // as does a console of another kind.
  if (FGenreConsole == GANV_AdminServeurHttp && installe) return LoadResString(SSuppressionPublicationNetEtService);
  if (FGenreConsole == GANV_AdminServiceWeb && installe) return LoadResString(SSuppressionPublicationSWEtService);
  if (FGenreConsole == GANV_AdminServeurHttp && enregistre) return LoadResString(SSuppressionPublicationNet);
  if (FGenreConsole == GANV_AdminServiceWeb && enregistre) return LoadResString(SSuppressionPublicationSW);
  return LoadResString(SSuppressionPublicationSeule);
}

bool TContenuListePlanningsClients::PeutSupprimer(TListeSelec*, const std::vector<int32_t>& ALignes, String& AMessage) {
  TypeContenuLigne ligne;
  const TypeServeurSecondaire* p = nullptr;
  if (ALignes.size() != 1 || !TryGetContenuDeLigne(ALignes.front(), ligne) ||
      ligne.GenreLigne != kGenreLignePublicationPlanning || !Publication(ligne.NumeroRef, p))
    return false;
  // A launched or in-service publication is refused without a message here. Supprimer tests again
  // and does show one.
  if (p->Etat == ES_Lance || p->Etat == ES_EnService) return false;
  AMessage = p->NomPublie;
  return !AMessage.empty();
}

bool TContenuListePlanningsClients::Supprimer(TListeSelec*, const std::vector<int32_t>& ALignes) {
  TypeContenuLigne ligne;
  const TypeServeurSecondaire* p = nullptr;
  // The row and the record are looked up again, since the publication may have changed state or
  // gone since PeutSupprimer answered.
  if (ALignes.size() != 1 || !TryGetContenuDeLigne(ALignes.front(), ligne) ||
      ligne.GenreLigne != kGenreLignePublicationPlanning || !Publication(ligne.NumeroRef, p))
    return false;
  if (p->Etat == ES_Lance || p->Etat == ES_EnService) {
    AfficherInformation(LoadResString(SSuppressionPublicationOuverte));
    return false;
  }
  // The number and the service name are taken before the deletion. Once the publication has left
  // the table, NomServiceWindows would give an empty name and the local server could not be found.
  const uint32_t numero = ligne.NumeroRef;
  const String service = NomServiceWindows(numero);
  if (DemanderConfirmation(QuestionSuppression(numero)) != kReponseOui) return false;
  try {
    if (!FService) return false;
    // The controller comes first: if it refuses, the exception skips the rest and the local server
    // stays in place with its publication.
    FService->Supprimer(numero);
    uint8_t etat = 0;
    if (!service.empty() && FEnvironnement.EtatServeurLocal && FEnvironnement.EtatServeurLocal(service, etat) &&
        FEnvironnement.SupprimerServeurLocal)
      FEnvironnement.SupprimerServeurLocal(service);
  } catch (const Exception&) {
    return false;
  }
  return true;
}
