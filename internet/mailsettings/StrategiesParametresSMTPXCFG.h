// The mail settings in "Config.xcfg", the common settings file of the maker's
// applications (folder "Commun" of the company-level data folder), or, when
// the switch says so, in the application's own settings file.
//
// Each record is one element under the file's root. "InfoExpediteur" holds
// the sender identity in use: NomExpediteur, AdresseExpediteur,
// AdresseReponse, ConserverUneCopie, AdresseDesCopies, TousEnCopieCachee,
// UtiliserIdentiteConnectee. "ConfigSMTP" holds the SMTP account:
// NomServeur, PortIpServeur, AvecAuthentification, IdentifiantChiffre,
// GenreAuthentification, MotDePasseChiffre, the OAuth children (Scenario,
// IdClient, SecretClient, PointTermAutorisation, PointTermJeton,
// PointTermPeripherique, Etendue, Pkce, then JetonAcces with its attribute
// "Expiration" and JetonActualisation when there are tokens), TLSImplicite,
// IgnorerStartTls (the "no encryption" choice), AccepterAnciennesVersionsTLS,
// TimeOut, and AutoriserAuthentificationEnClair (the user's leave to send
// credentials over a channel TLS does not protect; absent from older files).
// An older file has one "ParametresSMTP" holding both; it is read when the
// newer element is missing.
//
// Booleans are "true"/"false" (read: "true" in any case or "1"); integers are
// decimal; secrets (login, password, client identifier and secret, tokens)
// are the hexadecimal form of their scrambled value, never the clear text.
// The token deadline is UTC text, so it survives a restart of the machine.
//
// Reads never raise and keep every default a missing or unreadable value
// leaves (port 587, time-out 10000); a record that does not read whole is
// unconfirmed, with empty credentials, and the refusal goes to the event
// journal (source "Norvane ParametresSMTP"), never a secret's value. After a
// write the file is readable by its owner and the product's group only.
#pragma once

#include "application/information/I_DossierSpecial.h"
#include "application/settings/I_ListePersistanceParametresApplicatif.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "internet/mailsettings/I_StrategiesParametresSMTP.h"
#include "platform/core/ResString.h"
#include "serialisation/documents/DomXml.h"

NV_RESOURCESTRING(SErreurEcritureParametresSmtp,
                  u"Erreur lors de l'écriture du fichier stockant les paramètres SMTP.\r\n\r\nVeuillez vérifier que "
                  u"vous avez les droits nécessaires sur le répertoire :\r\n%s");
NV_RESOURCESTRING(SParametresSmtpIllisibles, u"Les paramètres SMTP (élément \"%0:s\") n'ont pas pu être lus : %1:s");

inline constexpr char16_t kFichierParametresSmtp[] = u"Config.xcfg";
inline constexpr char16_t kElementConfigSmtp[] = u"ConfigSMTP";
inline constexpr char16_t kElementInfoExpediteur[] = u"InfoExpediteur";
inline constexpr char16_t kElementParametresSmtpAncien[] = u"ParametresSMTP";

// ---- The records as elements (the file's layout), for the strategies and
// the tools that read a file's content. The readers raise on a value that
// does not read, leaving what was read before it.
void LireInfoExpediteurXml(TDomNoeud ANoeud, TypeInfoExpediteurSmtp& AInfo);
void EcrireInfoExpediteurXml(TDomNoeud ANoeud, const TypeInfoExpediteurSmtp& AInfo);
void LireConfigSmtpXml(TDomNoeud ANoeud, TypeConfigSmtp& AConfig);
void EcrireConfigSmtpXml(TDomNoeud ANoeud, const TypeConfigSmtp& AConfig);

// The reads of the strategies from a file's root (empty: no file), never
// raising; `AAnomalie` receives the refusal, when there is one.
TypeConfigSmtp LireConfigSmtpDepuisRacine(TDomNoeud ARacine, String* AAnomalie);
TypeComptesExpediteur LireComptesExpediteurDepuisRacine(TDomNoeud ARacine, String* AAnomalie);

// What both stores share.
// The enciphered empty login, compared with regard to case.
TypeLoginChiffre LoginSmtpVide();
// The identity the accounts store: the one in use, else the first, else the default.
TypeInfoExpediteurSmtp IdentiteAStocker(const TypeComptesExpediteur& AComptes);
// The accounts read from a store: the defaults holding exactly this identity, in use.
TypeComptesExpediteur ComptesDepuisIdentite(const TypeInfoExpediteurSmtp& AIdentite);
// Each secret that does not decipher becomes the empty value; then the
// secrets without bytes get the scrambled empty text.
void InitialiserSecretsLisibles(TypeConfigSmtp& AConfig);

class TStrategieParametresSMTPXCFG : public TObjetInterfacable {
  NV_CLASSE(TStrategieParametresSMTPXCFG, TObjetInterfacable);

 public:
  // Without special folders, the process's (GetServiceDossierSpecial).
  TStrategieParametresSMTPXCFG(TBasculeParametresSmtp ABascule, IDossierSpecial* ADossierSpecial,
                               IListePersistanceParametresApplicatif* AListePersistances);

 protected:
  // The settings file, opened anew; empty when the switch chose the
  // application's file and there is none.
  RefPtr<IPersistanceParametresApplicatifPartages> OuvrirFichier();
  // The element (recreated, version 1) filled by `AEcrire`, then the file
  // written; raises the write-error text when it cannot be.
  void EcrireElement(StringView AElement, const std::function<void(TDomNoeud)>& AEcrire);
  // Reports a refusal of the reads.
  static void SignalerAnomalie(StringView AElement, const String& AAnomalie);

 private:
  TBasculeParametresSmtp FBascule;
  RefPtr<IDossierSpecial> FDossierSpecial;
  RefPtr<IListePersistanceParametresApplicatif> FListePersistances;
};

class TStrategieComptesExpediteurXCFG
    : public TAvecInterfaces<TStrategieParametresSMTPXCFG, IStrategieComptesExpediteur> {
  NV_CLASSE(TStrategieComptesExpediteurXCFG, TStrategieParametresSMTPXCFG);

 public:
  using TAvecInterfaces::TAvecInterfaces;
  TypeComptesExpediteur Lire() override;
  void Ecrire(const TypeComptesExpediteur& AComptes) override;
};

class TStrategieConfigSMTPXCFG : public TAvecInterfaces<TStrategieParametresSMTPXCFG, IStrategieConfigSmtp> {
  NV_CLASSE(TStrategieConfigSMTPXCFG, TStrategieParametresSMTPXCFG);

 public:
  using TAvecInterfaces::TAvecInterfaces;
  TypeConfigSmtp Lire() override;
  void Ecrire(const TypeConfigSmtp& AConfig) override;
};
