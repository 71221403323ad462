// The one editor of an outgoing-mail server configuration (server, port,
// time-out, TLS mode, authentication by login and password or by OAuth), able
// to query the server for what it offers; and the modal dialog "Paramètres du
// serveur SMTP" that hosts it and can load a configuration from one of the
// server's sending profiles.
//
// The frame keeps no storage: its host gives a `TypeParametresSmtp` and takes
// back a `TypeConfigSmtp`. The query's trace (Shift+Ctrl held on the button)
// goes to a file only this user can read, with credentials masked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "controls/panels/NVFrame.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/system/I_Attente.h"
#include "internet/mail/ClientSmtp.h"
#include "internet/mail/ParametresInternet.h"
#include "platform/core/ResString.h"

struct IInformationApplication;
struct ISessionsClientsHttp;
struct IServiceProfilsMessagerie;
class TCustomTraceur;
class TNVGroupBox;
class TNVLabel;
class TNVEdit;
class TNVEditPassword;
class TNVNumericEdit;
class TNVButton;
class TNVTrackBar;
class TNVCheckBox;
class TNVRadioButton;
class TNVSkinPanel;
class TNVFlatBoutonImage;
class TNVPopupMenu;

NV_RESOURCESTRING(SSmtpServeur, u"Serveur SMTP");
NV_RESOURCESTRING(SSmtpNomServeur,
                  u"Spécifiez le nom ou l'adresse IP de votre serveur SMTP (exemples : smtp.gmail.com, "
                  u"smtp.office365.com, smtp.free.fr, smtp.orange.fr) :");
NV_RESOURCESTRING(SSmtpPort, u"Spécifiez le numéro de port utilisé (587 par défaut) :");
NV_RESOURCESTRING(SSmtpInterroger, u"Interroger le serveur SMTP");
NV_RESOURCESTRING(SSmtpConfigClient, u"Configuration du client SMTP");
NV_RESOURCESTRING(SSmtpDelai, u"Délai d'attente du serveur :");
NV_RESOURCESTRING(SSmtpSecondes, u"%d secondes");
NV_RESOURCESTRING(SSmtpChiffrer, u"Chiffrer la communication avec TLS (SSL)");
NV_RESOURCESTRING(SSmtpTLSExplicite, u"Communication chiffrée sur demande du serveur (commande STARTTLS)");
NV_RESOURCESTRING(SSmtpTLSImplicite, u"Communication chiffrée dès la connexion");
NV_RESOURCESTRING(SSmtpAnciensTLS, u"Autoriser les anciennes versions de TLS (moins sécurisées)");
NV_RESOURCESTRING(SSmtpRequiertAuth, u"Mon serveur requiert une authentification");
NV_RESOURCESTRING(SSmtpIdentifiant, u"Identifiant :");
NV_RESOURCESTRING(SSmtpIdMdp, u"Authentification par identifiant et mot de passe");
NV_RESOURCESTRING(SSmtpMotDePasse, u"Mot de passe :");
NV_RESOURCESTRING(SSmtpMdpGMail,
                  u"Attention, pour GMail si la validation en deux étapes est activée, vous devez générer un mot de "
                  u"passe d'application");
NV_RESOURCESTRING(SSmtpOAuth, u"Une autorisation doit être obtenue au préalable en utilisant le protocole OAuth");
NV_RESOURCESTRING(SSmtpAvecJetons, u"Il y a un jeton d'accès et un jeton d'actualisation OAuth.");
NV_RESOURCESTRING(SSmtpSansJeton, u"Il n'y a pas de jeton OAuth pour l'instant");
NV_RESOURCESTRING(SSmtpCommunicationEtablie, u"La communication a été établie avec succès.");
NV_RESOURCESTRING(SSmtpServeurManquant,
                  u"Vous devez spécifier le nom ou l'adresse IP du serveur SMTP dans la rubrique \"Courrier sortant "
                  u"(SMTP)\".");
NV_RESOURCESTRING(SSmtpIdentifiantManquant, u"Vous devez spécifier un identifiant pour la connexion au serveur SMTP.");
NV_RESOURCESTRING(SSmtpTitreDialogue, u"Paramètres du serveur SMTP");
NV_RESOURCESTRING(SSmtpRecupererProfil, u"Récupérer un profil d'envoi d'e-mails");
NV_RESOURCESTRING(SSmtpAnnuler, u"Annuler");
NV_RESOURCESTRING(SSmtpValider, u"Valider");

// The GMail SMTP host, whose application passwords the frame reminds of.
inline constexpr char16_t kServeurSmtpGMail[] = u"smtp.gmail.com";
// The name of the query's trace file, in the temporary folder.
inline constexpr char16_t kNomTraceInterrogateurServeur[] = u"InterrogateurServeur.log";
// The icon-font glyph of the OAuth button.
inline constexpr char16_t kGlypheBoutonOAuth = char16_t(61459);

// A trace of the SMTP dialogue with what identifies the user masked: the
// data of an "AUTH" command, and the values of tokens, codes and secrets.
String MasquerTraceSmtp(StringView ATexte);

// Creates, empty, a file in AFolder that only this user may read or write
// (0600), refusing to follow or reuse anything already there: the name
// asked for when it is free or could be removed, else a unique variant.
// Answers the path, empty on failure.
String CreerFichierTracePrive(StringView ADossier, StringView ANom);

// What the frame's server query expects of its callback.
struct ICallBackClientSmtpInterrogateurServeur : ICallBackClientSmtp {
  NV_IID("{6C2A8E31-54B9-4F0D-9E27-0B3F1D7C42A9}", ICallBackClientSmtp);
  virtual void TerminerInterrogation() = 0;
};

class TCallBackClientSmtpInterrogateurServeur
    : public TAvecInterfaces<TObjetInterfacable, ICallBackClientSmtpInterrogateurServeur> {
  NV_CLASSE(TCallBackClientSmtpInterrogateurServeur, TObjetInterfacable);

 public:
  // With a trace: a private file, created empty in the temporary folder.
  explicit TCallBackClientSmtpInterrogateurServeur(bool AAvecTrace);
  ~TCallBackClientSmtpInterrogateurServeur() override;

  void RecupererCourriers(TypeCourriersSmtp& ACourriers) override;
  void TraiterTrace(const String& ATrace) override;
  void TraiterErreur(const String& AErreur) override;
  void TraiterEchecCourrierEnvoye(const String&, const TypeCourrierSmtp&) override {}
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) override {}
  void TerminerInterrogation() override;

  const std::vector<String>& Erreurs() const { return FErreurs; }
  const String& CheminTrace() const { return FCheminTrace; }

 private:
  std::unique_ptr<TCustomTraceur> FTrace;
  String FCheminTrace;
  std::vector<String> FErreurs;
};

class TFrameParametresMessagerie : public TNVSkinFrame {
  NV_OBJET(TFrameParametresMessagerie, TNVSkinFrame);

 public:
  TFrameParametresMessagerie(TComponent* AOwner, IInformationApplication* AInformationApplication,
                             ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                             const TypeParametresSmtp& AParametresSmtp, bool AAnciennesVersionsTLS);
  ~TFrameParametresMessagerie() override;

  void SetConfigSmtp(const TypeConfigSmtp& AConfigSmtp);
  TypeConfigSmtp GetConfigSmtp();
  bool ParametresValides();
  // The working copy, as last read from the controls.
  const TypeParametresSmtp& ParametresSmtp() const { return FParametresSmtp; }

  // The handlers.
  void MajVisibilite(TObject* ASender);
  void MettreAJourLabelValeurTimeout(TObject* ASender);
  void btnInterrogerClick(TObject* ASender);
  void btnOAuthClick(TObject* ASender);

  // The trace file of the last query (empty without trace).
  const String& CheminDerniereTrace() const { return FCheminDerniereTrace; }

  TNVGroupBox* gbServeurSmtp = nullptr;
  TNVLabel* lbServeurSmtp = nullptr;
  TNVEdit* EditSmtp = nullptr;
  TNVLabel* lbPortTcp = nullptr;
  TNVNumericEdit* EditPortSmtp = nullptr;
  TNVButton* btnInterroger = nullptr;
  TNVGroupBox* gbConfig = nullptr;
  TNVLabel* LabelTimeout = nullptr;
  TNVTrackBar* RegletteTimeout = nullptr;
  TNVLabel* LabelValeurTimeout = nullptr;
  TNVCheckBox* cbChiffrement = nullptr;
  TNVSkinPanel* pnChiffrement = nullptr;
  TNVRadioButton* rbTLSExplicite = nullptr;
  TNVRadioButton* rbTLSImplicite = nullptr;
  TNVCheckBox* cbAccepterAnciennesVersionsTLS = nullptr;
  TNVCheckBox* CheckBoxRequiertAuthentification = nullptr;
  TNVSkinPanel* pnAuthentification = nullptr;
  TNVLabel* LabelNomCompteSMTP = nullptr;
  TNVEdit* EditNomCompteSMTP = nullptr;
  TNVRadioButton* rbIdMdp = nullptr;
  TNVSkinPanel* pnMotDePasse = nullptr;
  TNVLabel* LabelMotDePasseSMTP = nullptr;
  TNVEditPassword* EditMotDePasseSMTP = nullptr;
  TNVLabel* lbMdpGMail = nullptr;
  TNVRadioButton* rbOAuth = nullptr;
  TNVSkinPanel* pnOAuth = nullptr;
  TNVLabel* lbOAuth = nullptr;
  TNVFlatBoutonImage* btnOAuth = nullptr;

 private:
  void ChargerConfigSmtp(const TypeConfigSmtp& AConfig);
  void LireConfigSmtp();
  void AfficherInfoJetons();

  RefPtr<IInformationApplication> FInformationApplication;
  RefPtr<ISessionsClientsHttp> FSessionsHttp;
  RefPtr<IAttente> FAttente;
  TypeParametresSmtp FParametresSmtp;
  bool FAnciennesVersionsTLS;
  String FLoginParDefaut;
  String FCheminDerniereTrace;
};

class TFicheConfigurationSmtp : public TNVSkinForm {
  NV_OBJET(TFicheConfigurationSmtp, TNVSkinForm);

 public:
  TFicheConfigurationSmtp(TComponent* AOwner, IInformationApplication* AInformationApplication,
                          ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                          IServiceProfilsMessagerie* AServiceProfils, const TypeParametresSmtp& AParametresSmtp,
                          bool AAnciennesVersionsTLS);
  ~TFicheConfigurationSmtp() override;

  TypeConfigSmtp GetConfigSmtp();
  TFrameParametresMessagerie* Frame() const { return FFrame; }
  const TArrayProfilMessagerie& Profils() const { return FProfils; }

  void btnValiderClick(TObject* ASender);
  void btnRecuperationProfilsClick(TObject* ASender);

  TNVSkinPanel* pnlProfilsMessagerie = nullptr;
  TNVButton* btnRecuperationProfils = nullptr;
  TNVSkinPanel* pnlBoutons = nullptr;
  TNVButton* btnValider = nullptr;
  TNVButton* btnAnnuler = nullptr;
  TNVPopupMenu* popupChoixProfil = nullptr;

 private:
  void ChoixProfilClick(TObject* ASender);

  TFrameParametresMessagerie* FFrame = nullptr;
  TArrayProfilMessagerie FProfils;
};
