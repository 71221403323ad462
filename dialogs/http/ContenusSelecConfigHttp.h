// The contents of the pop-up lists the HTTP configuration dialog opens: the
// choosers of the program's own proxies, direct-access exceptions and
// automatic-configuration addresses, the list of test results (which also
// keeps the test addresses) and the list of proposed configurations. Every
// addition, renaming or deletion goes to the configuration at once; its
// change notification refreshes the dialog behind.
#pragma once

#include <vector>

#include "internet/sessions/SessionsClientsHttp.h"
#include "selection/contents/ContenuSelec.h"

NV_RESOURCESTRING(SHttpPasDeProxy, u"(pas de serveur proxy)");
NV_RESOURCESTRING(SHttpAucunServeur, u"(aucun serveur)");
NV_RESOURCESTRING(SHttpAdresseMalFormee, u"\"%s\" n'est pas une adresse bien formée.");
NV_RESOURCESTRING(SHttpTitreAdresseTest, u"Adresse de test");
NV_RESOURCESTRING(SHttpTitreResultat, u"Résultat");
NV_RESOURCESTRING(SHttpTitreDetail, u"Détail");
NV_RESOURCESTRING(SHttpTitreProxyUtilise, u"Serveur proxy utilisé");
NV_RESOURCESTRING(SHttpConfigSysteme, u"Utiliser les paramètres de proxy par défaut du système");
NV_RESOURCESTRING(SHttpConfigNorvane, u"Utiliser des paramètres personnalisés");
NV_RESOURCESTRING(SHttpUrlConfig, u"Utiliser une adresse de configuration automatique (peut être lent)");
NV_RESOURCESTRING(SHttpWpad, u"Détecter automatiquement les paramètres (Protocole WPAD, peut être très lent)");
NV_RESOURCESTRING(SHttpPourHttp, u"Pour les connexions HTTP :");
NV_RESOURCESTRING(SHttpPourHttps, u"Pour les connexions HTTPS :");
NV_RESOURCESTRING(SHttpDeuxPoints, u"%s :");
NV_RESOURCESTRING(SHttpServeursAccesDirect, u"Serveurs en accès direct");

// The texts joined with ", " (the way the dialog shows exception lists).
String JoindreTextesHttp(const std::vector<String>& ATextes);

// Ctrl and Shift held, and neither Alt nor another modifier.
bool CtrlShiftSeulsEnfonces();

// The text of an in-place edit made ready: trimmed at both ends (spaces and
// control characters).
String NettoyerTexteEdite(StringView ATexte);

// Whether the port an address names, if any ("hote:port", "[::1]:port",
// "http://id@hote:port/..."), is one a connection can use: the same check
// and message as wherever else a port is typed ("99999 n'est pas un numéro
// de port valide."). An address without a port, or with "*" as its port
// (a pattern of the direct-access list), passes.
bool PortDAdresseValide(StringView AAdresse, String& AMessage);

// What the choosers share: the rows (texts) they show and the in-place edit of column 0.
class TContenuSelecTextesHttp : public TContenuSelec {
  NV_CLASSE(TContenuSelecTextesHttp, TContenuSelec);

 public:
  explicit TContenuSelecTextesHttp(IConfigClientsHttp* AConfig);
  const TypeTabChaines& Lignes() const { return FLignes; }
  IConfigClientsHttp* Config() const { return FConfig.get(); }

  // Opens the in-place editor over the cell, then `AppliquerEdition`.
  bool Editer(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang) override;
  // What a validated editor's text does: new row (ARang < 0) or existing
  // one. True when the configuration changed. Refused texts show their message.
  virtual bool AppliquerEdition(int32_t ARang, StringView ATexte);
  // Whether an existing row may be edited at all.
  virtual bool LigneEditable(int32_t ARang);

 protected:
  virtual bool Ajouter(StringView ATexte) = 0;
  virtual bool Renommer(StringView AAvant, StringView AApres) = 0;
  // Address lists demand a complete, well-formed URL.
  virtual bool ExigeUrl() const { return false; }
  // Made the current entry (proxy and address choosers).
  virtual void SurTexteApplique(StringView) {}
  bool LigneValide(int32_t ARang) const { return ARang >= 0 && ARang < static_cast<int32_t>(FLignes.size()); }
  // The configuration brought up to date before a choice is applied: an edit
  // made from a copy that a tester left out of date is dropped by the
  // configuration's owner, and the user's choice would be lost.
  IConfigClientsHttp* ConfigAJour();

  RefPtr<IConfigClientsHttp> FConfig;
  TypeTabChaines FLignes;
};

// The program's own HTTP or HTTPS proxy: the empty entry first.
class TContenuSelecProxy : public TContenuSelecTextesHttp {
  NV_CLASSE(TContenuSelecProxy, TContenuSelecTextesHttp);

 public:
  TContenuSelecProxy(IConfigClientsHttp* AConfig, IAttente* AAttente, bool AHttps);
  IAttente* Attente() const { return FAttente; }
  const String& ProxyCourant() const { return FProxyCourant; }
  // The raw entry of a row ("" for the empty one).
  String ProxyDeLigne(int32_t ARang) const { return LigneValide(ARang) ? FLignes[ARang] : String(); }

  bool Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
               std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool AConserverSelection) override;
  bool Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
               const std::vector<int32_t>& ADecocheesUtilisateur) override;
  String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;
  bool Creer(TListeSelec* AListe, TypeEtatValidation AEtat, int32_t& ARang) override;
  bool LigneEditable(int32_t ARang) override;

 protected:
  bool Ajouter(StringView ATexte) override { return FConfig->AjouterProxyConnu(ATexte); }
  bool Renommer(StringView AAvant, StringView AApres) override { return FConfig->RenommerProxyConnu(AAvant, AApres); }
  void SurTexteApplique(StringView ATexte) override { FProxyCourant = String(ATexte); }

 private:
  IAttente* FAttente;
  bool FHttps;
  String FProxyCourant;
};

// The direct-access servers: a check list of the known exceptions.
class TContenuSelecException : public TContenuSelecTextesHttp {
  NV_CLASSE(TContenuSelecException, TContenuSelecTextesHttp);

 public:
  explicit TContenuSelecException(IConfigClientsHttp* AConfig);

  bool Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
               std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool AConserverSelection) override;
  bool Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
               const std::vector<int32_t>& ADecocheesUtilisateur) override;
  String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;
  bool LigneEditable(int32_t ARang) override;

 protected:
  bool Ajouter(StringView ATexte) override { return FConfig->AjouterExceptionProxiesConnue(ATexte); }
  bool Renommer(StringView AAvant, StringView AApres) override {
    return FConfig->RenommerExceptionProxiesConnue(AAvant, AApres);
  }

 private:
  TypeTabChaines FExceptionsCourantes;
};

// The automatic-configuration addresses.
class TContenuSelecUrlConfig : public TContenuSelecTextesHttp {
  NV_CLASSE(TContenuSelecUrlConfig, TContenuSelecTextesHttp);

 public:
  TContenuSelecUrlConfig(IConfigClientsHttp* AConfig, IAttente* AAttente);
  IAttente* Attente() const { return FAttente; }
  const String& UrlCourante() const { return FUrlCourante; }

  bool Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
               std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool AConserverSelection) override;
  bool Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
               const std::vector<int32_t>& ADecocheesUtilisateur) override;
  String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;

 protected:
  bool Ajouter(StringView ATexte) override { return FConfig->AjouterUrlConfigProxiesConnue(ATexte); }
  bool Renommer(StringView AAvant, StringView AApres) override {
    return FConfig->RenommerUrlConfigProxiesConnue(AAvant, AApres);
  }
  bool ExigeUrl() const override { return true; }
  void SurTexteApplique(StringView ATexte) override { FUrlCourante = String(ATexte); }

 private:
  IAttente* FAttente;
  String FUrlCourante;
};

// The test results: one row per test address; the results given are kept
// (adding or renaming an address does not test again).
class TContenuSelecResultat : public TContenuSelecTextesHttp {
  NV_CLASSE(TContenuSelecResultat, TContenuSelecTextesHttp);

 public:
  TContenuSelecResultat(IConfigClientsHttp* AConfig, const TypeTabResultatsTestsConfigClientsHttp& AResultats);

  bool Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
               std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool AConserverSelection) override;
  bool Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
               const std::vector<int32_t>& ADecocheesUtilisateur) override;
  String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  forms::TGraphic* GetImageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                   TypeOptionsAffichageImageCellule& AOptions) override;
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;
  bool Creer(TListeSelec* AListe, TypeEtatValidation AEtat, int32_t& ARang) override;
  bool Editer(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang) override;
  bool LigneEditable(int32_t ARang) override;
  // With Ctrl+Shift held: the row's auto-proxy traces written to
  // "TracesAutoProxy.log" in the temporary folder; the file's path, empty when
  // the row has no traces.
  String EcrireTracesAutoProxy(int32_t ARang);

 protected:
  bool Ajouter(StringView ATexte) override { return FConfig->AjouterUrlTest(ATexte); }
  bool Renommer(StringView AAvant, StringView AApres) override { return FConfig->RenommerUrlTest(AAvant, AApres); }
  bool ExigeUrl() const override { return true; }

 private:
  TypeTabResultatsTestsConfigClientsHttp FResultats;
  TypeTabStrEtatsTestsConfigClientsHttp FTextesEtats;
};

// The proposals: one HTML text per proposal, the first one selected.
class TContenuSelecProposition : public TContenuSelec {
  NV_CLASSE(TContenuSelecProposition, TContenuSelec);

 public:
  TContenuSelecProposition(IConfigClientsHttp* AConfig, const TypeTabPropositionsModifConfigClientsHttp& APropositions);
  const std::vector<String>& Textes() const { return FTextes; }

  bool Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
               std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool AConserverSelection) override;
  bool Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
               const std::vector<int32_t>& ADecocheesUtilisateur) override;
  String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  // The cells are HTML; the rows four default rows high at least.
  bool GetOptionsAffichageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                  TypeOptionsAffichageCellule& AOptions) override;
  int32_t GetHauteurLigne(TListeSelec* AListe, int32_t ARang) override;

 private:
  RefPtr<IConfigClientsHttp> FConfig;
  TypeTabPropositionsModifConfigClientsHttp FPropositions;
  std::vector<String> FTextes;
};

// The HTML text of a proposal (its settings escaped).
String TextePropositionConfigHttp(const TypePropositionModifConfigClientsHttp& AProposition);
