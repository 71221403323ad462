/*
 * Keeps in FAdresses a copy of one publication's local addresses, shows it as grid rows and edits
 * it. An accepted change builds a complete new list from that copy, sends it through Envoyer and
 * reads the addresses back, so the rows follow what the access object returns and not what was
 * typed. Editer and Supprimer gather a text or a confirmation, then hand over to the methods that
 * change the list. Row numbers are positions in FAdresses, so they hold only until the next
 * Relire.
 */
#include "console/servers/ContenuAffAdresseIP.h"

#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "communication/network/AdresseIp.h"
#include "grid/core/NorvaneListe.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "selection/list/ListeSelec.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"

namespace {

constexpr int32_t kLongueurAdresseIP = 255;

// Return (13) without Shift ends the entry; for other keys ATouche is left as it was.
bool ValidationAdresseIPParRetour(uint16_t AKey, forms::TShiftState AShift, bool, bool,
                                  TypeToucheDeValidation& ATouche) {
  if (AKey != 13 || AShift.Contains(forms::ssShift)) return false;
  ATouche = tvRetour;
  return true;
}

}  // namespace

TContenuAffAdresseIP::TContenuAffAdresseIP(IAccesParametresPublication* AAcces)
    : TContenuSelec(true), FAcces(AAcces) {}

void TContenuAffAdresseIP::Relire(bool AActive) {
  // Emptied first, so that an inactive list, a null access object or a failed read leaves no rows
  // instead of the previous ones.
  FAdresses.clear();
  TypeServeurSecondaire s{};
  if (AActive && FAcces && FAcces->LireServeurSecondaire(NumeroServeurSecondaire, s))
    FAdresses = s.ParametresPublication.AdressesIPLocale;
}

bool TContenuAffAdresseIP::AdresseSaisie(StringView ATexte, String& AAdresse) {
  AAdresse.clear();
  for (char16_t c : ATexte)
    if (c != u' ' && c != u'\t') AAdresse.push_back(c);
  TypeIpv4 v4{};
  TypeIpv6 v6{};
  if (TexteEnAdresseIpv4(AAdresse, v4) || TexteEnAdresseIpv6(AAdresse, v6)) return true;
  AfficherInformation(LoadResString(SAdresseIPPublicationInvalide));
  return false;
}

bool TContenuAffAdresseIP::Envoyer(std::vector<String> AAdresses) {
  // unique() removes equal neighbours only, hence the sort before it. The parameter is a copy, so
  // the caller's list keeps its order.
  std::sort(AAdresses.begin(), AAdresses.end());
  AAdresses.erase(std::unique(AAdresses.begin(), AAdresses.end()), AAdresses.end());
  // Getting the service raises when there is no connection. That failure and a refused call both
  // become false, which lets the callers show a message and read the list again.
  try {
    FAcces->GetServiceServeurSecondaire()->ModifierAdressesIpLocalesDonnees(NumeroServeurSecondaire, AAdresses);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TContenuAffAdresseIP::AjouterAdresse(StringView ATexte) {
  String adresse;
  if (!AdresseSaisie(ATexte, adresse)) return false;
  // Read again before the comparison: the whole list is sent, so starting from an old copy would
  // drop addresses added elsewhere in the meantime.
  Relire(true);
  bool envoye = false;
  if (std::find(FAdresses.begin(), FAdresses.end(), adresse) == FAdresses.end()) {
    std::vector<String> nouvelles = FAdresses;
    nouvelles.push_back(adresse);
    envoye = Envoyer(nouvelles);
  }
  if (!envoye)
    AfficherInformation(LoadResString(SAdresseIPDejaDansListe), LoadResString(SCreationAdresseIPImpossible));
  Relire(true);
  return envoye;
}

bool TContenuAffAdresseIP::ModifierAdresse(int32_t ARang, StringView ATexte) {
  // ARang refers to FAdresses as it stands, so the list is not read again before the change,
  // unlike in AjouterAdresse: a fresh read could put another address at that rank.
  if (ARang < 0 || static_cast<size_t>(ARang) >= FAdresses.size()) return false;
  String adresse;
  if (!AdresseSaisie(ATexte, adresse)) return false;
  bool envoye = false;
  // An unchanged text sends nothing and shows no message; the result is then false.
  if (adresse != FAdresses[static_cast<size_t>(ARang)]) {
    std::vector<String> nouvelles = FAdresses;
    nouvelles[static_cast<size_t>(ARang)] = adresse;
    // The new list already holds the address once, at ARang, so only a second occurrence is a
    // duplicate. With rows A and B, changing row 0 to B gives B, B and a count of 2.
    const bool doublon = std::count(nouvelles.begin(), nouvelles.end(), adresse) > 1;
    if (doublon || !Envoyer(nouvelles))
      AfficherInformation(LoadResString(SAdresseIPDejaDansListe), LoadResString(SModificationImpossiblePublication));
    else
      envoye = true;
  }
  Relire(true);
  return envoye;
}

String TContenuAffAdresseIP::AdressesDesLignes(const std::vector<int32_t>& ARangs) const {
  String r;
  for (int32_t l : ARangs) {
    // Ranks without an address are skipped, so the result can be empty; PeutSupprimer relies on
    // this.
    if (l < 0 || static_cast<size_t>(l) >= FAdresses.size()) continue;
    if (!r.empty()) r += u", ";
    r += FAdresses[static_cast<size_t>(l)];
  }
  return r;
}

bool TContenuAffAdresseIP::SupprimerAdresses(const std::vector<int32_t>& ARangs) {
  std::vector<String> restantes;
  // The remaining addresses are chosen by their original position, so no rank shifts during the
  // deletion: with A, B, C and ranks 0 and 2, only B is sent.
  for (size_t i = 0; i < FAdresses.size(); ++i)
    if (std::find(ARangs.begin(), ARangs.end(), static_cast<int32_t>(i)) == ARangs.end())
      restantes.push_back(FAdresses[i]);
  const bool envoye = Envoyer(restantes);
  if (!envoye)
    AfficherInformation(LoadResString(SSupprimerAdresseIPImpossible), LoadResString(SSuppressionAdresseIPImpossible));
  Relire(true);
  return envoye;
}

// A null list counts as active.
void TContenuAffAdresseIP::Initialiser(TListeSelec* AListe) { Relire(!AListe || AListe->Enabled()); }

bool TContenuAffAdresseIP::Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
                                   std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool) {
  // The read comes first because the row count below is taken from its result.
  Initialiser(AListe);
  ACocheesUtilisateur.clear();
  ADecocheesUtilisateur.clear();
  ANbLignes = static_cast<int32_t>(FAdresses.size());
  return false;
}

int32_t TContenuAffAdresseIP::GetNbLignes(TListeSelec*) { return static_cast<int32_t>(FAdresses.size()); }

String TContenuAffAdresseIP::GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) {
  // A rank outside the addresses, negative ones included, gives an empty text.
  return ARang >= 0 && static_cast<size_t>(ARang) < FAdresses.size() ? FAdresses[static_cast<size_t>(ARang)]
                                                                     : String();
}

String TContenuAffAdresseIP::GetTitreColonne(TListeSelec*, int32_t, TypeLigneTitre) {
  return LoadResString(STitreAdresseIP);
}

bool TContenuAffAdresseIP::Editer(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne,
                                  int32_t& ARang) {
  if (AColonne != 0 || !AListe || !AListe->Grille()) return false;
  const bool nouveau = AMode == cEditSelecNouveau;
  if (!nouveau && (ARang < 0 || static_cast<size_t>(ARang) >= FAdresses.size())) return false;
  String texte = nouveau ? String() : FAdresses[static_cast<size_t>(ARang)];
  // A new address is typed over "Nouveau", the creation row. On the row past
  // the content's, the second click of a person's double click (landing on
  // "Nouveau", beside the editor) ended the edit empty.
  const int32_t ligne = AListe->LigneContenuVersLigneListe(nouveau ? -1 : ARang);
  TypeToucheDeValidation touche{};
  // An abandoned entry returns here, before anything is sent or read again.
  if (!SaisirTexteSurCellule(AListe->Grille(), AColonne, ligne, kLongueurAdresseIP, true, false,
                             &ValidationAdresseIPParRetour, touche, texte))
    return false;
  return nouveau ? AjouterAdresse(texte) : ModifierAdresse(ARang, texte);
}

bool TContenuAffAdresseIP::Creer(TListeSelec*, TypeEtatValidation, int32_t&) { return true; }

bool TContenuAffAdresseIP::PeutSupprimer(TListeSelec*, const std::vector<int32_t>& ALignes, String&) {
  return !AdressesDesLignes(ALignes).empty();
}

bool TContenuAffAdresseIP::Supprimer(TListeSelec*, const std::vector<int32_t>& ALignes) {
  // Any answer other than yes leaves the list untouched.
  if (DemanderConfirmation(Format(LoadResString(SConfirmerSuppressionAdresseIP), {AdressesDesLignes(ALignes)})) !=
      kReponseOui)
    return false;
  return SupprimerAdresses(ALignes);
}
