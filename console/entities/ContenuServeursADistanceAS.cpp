/*
 * Shows and edits the list of remotely administered servers held by FListe. The table behind the
 * rows is a working copy: Configurer fills it from the list, EditerContenu changes one cell's
 * value in memory, and EnregistrerEditionCellule or AjouterContenu sends the result to the list
 * before touching the table. The identifier given by the list ties a row to its server, while
 * ranks and row numbers serve only inside the grid. Administrer passes the chosen identifier to
 * the entity's subscribers, which carry out the switch.
 */
#include "console/entities/ContenuServeursADistanceAS.h"

#include <algorithm>

#include "administration/entities/EntiteAdministrable.h"
#include "application/objects/MessageSimple.h"
#include "grid/core/NorvaneListe.h"
#include "listparts/editors/SaisieDuree.h"
#include "listparts/editors/Saisies.h"
#include "selection/list/ListeSelec.h"
#include "serialisation/objects/ExceptionSerialisable.h"

// The identifier must be copied with the rest, since later modifications, deletions and switches
// find the server by it. Every row gets the same sort value, 0.
TypeAffServeurADistance LigneServeurADistance(const TypeServeurAdministreADistance& AServeur) {
  TypeAffServeurADistance ligne;
  ligne.FValeurTri = 0;
  ligne.IdentifiantUnique = AServeur.Identifiant;
  ligne.Nom = AServeur.Nom;
  ligne.NomDomaine = AServeur.AdresseServeur;
  ligne.Port = AServeur.PortServeur;
  ligne.Description = AServeur.Description;
  return ligne;
}

TContenuServeursADistanceAS::TContenuServeursADistanceAS(TEntiteAdministrable* AEntite,
                                                         RefPtr<IListeServeursAdministresADistance> AListe,
                                                         uint16_t APortParDefaut)
    : TContenuServeursADistance(nullptr), FEntite(AEntite), FListe(std::move(AListe)), FPortParDefaut(APortParDefaut) {}

// Replaces the rows with the list's present servers. It does not refresh the display, so Supprimer
// calls Actualiser after it. Without a list the table is left as it is.
void TContenuServeursADistanceAS::Configurer() {
  if (FListe) Table()->Configurer(FListe->GetServeurs());
}

// Two steps, because a selection gives ranks while the table is read by number. A failure in
// either one answers false.
bool TContenuServeursADistanceAS::LireLigne(int32_t ARang, TypeAffServeurADistance& ALigne) {
  uint32_t numero = 0;
  return LigneEnNumero(ARang, numero) && Lire(numero, ALigne);
}

String TContenuServeursADistanceAS::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  switch (AColonne) {
    case cColonneServeurNom: return LoadResString(STitreColonneNomServeurADistance);
    case cColonneServeurNomDomaine: return LoadResString(STitreColonneNomDomaineServeurADistance);
    case cColonneServeurPort: return LoadResString(STitreColonnePortServeurADistance);
    case cColonneServeurDescription: return LoadResString(STitreColonneDescriptionServeurADistance);
    default: return String();
  }
}

// Only the port is preset; the name and address start as they came and must be typed.
void TContenuServeursADistanceAS::InitialiserNouveauContenu(TypeAffServeurADistance& AContenu) {
  AContenu.Port = FPortParDefaut;
}

// Works on the trimmed text: "  srv1 " is kept as "srv1", and a name made of spaces is refused.
// AValeur changes only when the text is accepted.
bool TContenuServeursADistanceAS::ValeurTexteAcceptee(int32_t AColonne, StringView ATexte, String& AValeur) {
  String texte = Trim(ATexte);
  // The description may be emptied; a name or an address may not.
  if (texte.empty() && AColonne != cColonneServeurDescription) return false;
  AValeur = std::move(texte);
  return true;
}

// Port 0 is refused in all cases. With 80 and 443 forbidden, 443 is refused and 8080 accepted;
// without a list, any port other than 0 passes.
bool TContenuServeursADistanceAS::PortAccepte(uint16_t APort) const {
  if (APort == 0) return false;
  if (!FListe) return true;
  const std::vector<uint16_t> interdits = FListe->GetPortsInterdits();
  return std::find(interdits.begin(), interdits.end(), APort) == interdits.end();
}

bool TContenuServeursADistanceAS::EditerContenu(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne,
                                                int32_t& ARang, TypeAffServeurADistance& AContenu) {
  if (!AListe || !AListe->Grille()) return false;
  const int32_t colonne = AListe->ColonneContenuVersColonneListe(AColonne);
  const int32_t ligne = AListe->LigneContenuVersLigneListe(ARang);
  TypeToucheDeValidation touche = tvAucune;
  if (AColonne == cColonneServeurPort) {
    const std::vector<uint16_t> interdits = FListe ? FListe->GetPortsInterdits() : std::vector<uint16_t>{};
    // Declared outside the loop so that a refused port is still there when the cell opens again.
    // The row's own port changes only once the value is accepted.
    uint16_t port = AContenu.Port;
    for (;;) {
      // Cleared at each turn because the exit test reads it: a key left from the previous turn
      // would make an abandoned entry look validated and open the cell again.
      touche = tvAucune;
      // A service name is taken; reserved ports are not warned about.
      if (SaisirPortTCPSurCellule(port, AListe->Grille(), colonne, ligne, touche, true, true, true, true, interdits) &&
          PortAccepte(port)) {
        AContenu.Port = port;
        return true;
      }
      // A port refused on the new row (typed and validated, then told why)
      // is corrected in its cell, which shows it again: giving up there
      // would drop the name and address typed before it. Escape or leaving
      // the cell still gives up.
      if (AMode != cEditSelecNouveau || touche == tvAucune) return false;
    }
  }
  // The switch picks the field and its longest length, and the entry code below then serves the
  // three text columns alike.
  String* champ = nullptr;
  int32_t longueur = 0;
  switch (AColonne) {
    case cColonneServeurNom: champ = &AContenu.Nom, longueur = kLongueurNomServeurADistance; break;
    case cColonneServeurNomDomaine: champ = &AContenu.NomDomaine, longueur = kLongueurAdresseServeurADistance; break;
    case cColonneServeurDescription:
      champ = &AContenu.Description, longueur = kLongueurDescriptionServeurADistance;
      break;
    default: return false;
  }
  // The entry is made on a copy, so an abandoned or refused text leaves the row's field as it was.
  String texte = *champ;
  if (!SaisirTexteSurCellule(AListe->Grille(), colonne, ligne, longueur, true, false, nullptr, touche, texte))
    return false;
  String valeur;
  if (!ValeurTexteAcceptee(AColonne, texte, valeur)) return false;
  *champ = std::move(valeur);
  return true;
}

void TContenuServeursADistanceAS::EnregistrerEditionCellule(uint32_t ANumero, const TypeAffServeurADistance& AContenu,
                                                            int32_t AColonne) {
  // Starts from the list's own entry and changes just the edited column, so the other fields go
  // back as the list holds them and not as the row shows them.
  TypeServeurAdministreADistance serveur = FListe->GetServeur(AContenu.IdentifiantUnique);
  switch (AColonne) {
    case cColonneServeurNom: serveur.Nom = AContenu.Nom; break;
    case cColonneServeurNomDomaine: serveur.AdresseServeur = AContenu.NomDomaine; break;
    case cColonneServeurPort: serveur.PortServeur = AContenu.Port; break;
    case cColonneServeurDescription: serveur.Description = AContenu.Description; break;
    default: return;
  }
  FListe->ModifierServeur(AContenu.IdentifiantUnique, serveur);
  // A new address or port replaced the entry under a new identifier: the
  // rows are read again from the list once it told the frame, and the row is
  // never written back with the identifier that no longer exists.
  const std::vector<TypeServeurAdministreADistance> serveurs = FListe->GetServeurs();
  const bool remplace = std::none_of(serveurs.begin(), serveurs.end(), [&](const TypeServeurAdministreADistance& s) {
    return s.Identifiant == AContenu.IdentifiantUnique;
  });
  if (remplace) return;
  // Reached when the identifier survived. A new description, for instance, keeps it, so the row is
  // updated under its own number.
  Table()->AjouterOuModifierServeurADistance(ANumero, AContenu);
}

void TContenuServeursADistanceAS::AjouterContenu(const TypeAffServeurADistance& AContenu, uint32_t& ANumero) {
  ANumero = 0;
  TypeServeurAdministreADistance serveur;
  serveur.AdresseServeur = AContenu.NomDomaine;
  serveur.PortServeur = AContenu.Port;
  serveur.Nom = AContenu.Nom;
  serveur.Description = AContenu.Description;
  TypeAffServeurADistance ligne = AContenu;
  // The list is asked first because it supplies the identifier the row needs. If it throws, no row
  // is added and ANumero stays 0.
  ligne.IdentifiantUnique = FListe->AjouterServeur(serveur);
  ANumero = Table()->AjouterOuModifierServeurADistance(0, ligne);
}

bool TContenuServeursADistanceAS::PeutSupprimer(TListeSelec*, const std::vector<int32_t>& ALignes, String& AMessage) {
  if (ALignes.size() != 1) return false;
  TypeAffServeurADistance ligne;
  // A row without a name is refused, as the name is what the message carries.
  if (!LireLigne(ALignes.front(), ligne) || ligne.Nom.empty()) return false;
  AMessage = ligne.Nom;
  return true;
}

bool TContenuServeursADistanceAS::Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) {
  TypeAffServeurADistance ligne;
  if (ALignes.empty() || !LireLigne(ALignes.front(), ligne)) return false;
  if (DemanderConfirmation(LoadResString(SConfirmerSuppressionServeurADistance)) != kReponseOui) return false;
  // The server leaves the list first, then Configurer rebuilds the table from what remains, and
  // only then is the display refreshed. Refreshing earlier would show the deleted row again. The
  // answer is false even after a deletion, the rows having been reloaded here.
  FListe->SupprimerServeur(ligne.IdentifiantUnique);
  Configurer();
  if (AListe) AListe->Actualiser(true);
  return false;
}

bool TContenuServeursADistanceAS::TraiterException(int32_t, const Exception& AException) {
  // Only EResultatAnnulation is handled, with the message about a name already used. Any other
  // exception answers false and is left to the caller.
  if (!dynamic_cast<const EResultatAnnulation*>(&AException)) return false;
  AfficherInformation(LoadResString(SNomServeurADistanceDejaUtilise), LoadResString(SCreationServeurADistanceImpossible));
  return true;
}

void TContenuServeursADistanceAS::Administrer(TListeSelec* AListe) {
  if (!AListe || !FEntite) return;
  const std::vector<int32_t> lignes = AListe->GetLignesSelectionnees();
  TypeAffServeurADistance ligne;
  // Only the first selected row counts, and an empty selection or an unreadable row sends nothing.
  if (lignes.empty() || !LireLigne(lignes.front(), ligne)) return;
  const String identifiant = ligne.IdentifiantUnique;
  FEntite->AbonnesDemandeAction().Diffuser(
      [&](IAbonneDemandeActionSurEntiteAdministrable* abonne) { abonne->BasculerVers(identifiant); });
}
