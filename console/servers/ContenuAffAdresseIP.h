// The local IP addresses of a publication as a selection list shows them:
// one column, "Adresse IP", rows editable and a creation row. Each change
// sends the whole list to the controller (sorted, without duplicates) and
// reads it back.
#pragma once

#include <cstdint>
#include <vector>

#include "console/servers/FrameParametresPublicationServeurSecondaire.h"
#include "selection/contents/ContenuSelec.h"

NV_RESOURCESTRING(STitreAdresseIP, u"Adresse IP");
NV_RESOURCESTRING(SAdresseIPDejaDansListe, u"L'adresse IP est déjà dans la liste");
NV_RESOURCESTRING(SCreationAdresseIPImpossible, u"Création impossible !");
NV_RESOURCESTRING(SSuppressionAdresseIPImpossible, u"Suppression impossible !");
NV_RESOURCESTRING(SConfirmerSuppressionAdresseIP, u"Voulez-vous supprimer %s ?");
NV_RESOURCESTRING(SSupprimerAdresseIPImpossible, u"Impossible de supprimer cette adresse IP");

class TContenuAffAdresseIP : public TContenuSelec {
  NV_CLASSE(TContenuAffAdresseIP, TContenuSelec);

 public:
  explicit TContenuAffAdresseIP(IAccesParametresPublication* AAcces);

  uint32_t NumeroServeurSecondaire = 0;
  const std::vector<String>& Adresses() const { return FAdresses; }
  // Reads the server's addresses again (none when `AActive` is false).
  void Relire(bool AActive);

  // What a validated editor's text does; true when the controller took it.
  // Refusals and failures show their message.
  bool AjouterAdresse(StringView ATexte);
  bool ModifierAdresse(int32_t ARang, StringView ATexte);
  bool SupprimerAdresses(const std::vector<int32_t>& ARangs);
  // Asks the user first (the addresses named).
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;
  // The confirmation's text: the rows' addresses joined by ", ".
  String AdressesDesLignes(const std::vector<int32_t>& ARangs) const;

  void Initialiser(TListeSelec* AListe) override;
  // Nothing to choose in this list.
  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  bool Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
               std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool AConserverSelection) override;
  int32_t GetNbLignes(TListeSelec* AListe) override;
  String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  bool Editer(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang) override;
  bool Creer(TListeSelec* AListe, TypeEtatValidation AEtat, int32_t& ARang) override;
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;

 private:
  // A valid address without blanks, else the message shown and false.
  static bool AdresseSaisie(StringView ATexte, String& AAdresse);
  bool Envoyer(std::vector<String> AAdresses);

  RefPtr<IAccesParametresPublication> FAcces;
  std::vector<String> FAdresses;
};
