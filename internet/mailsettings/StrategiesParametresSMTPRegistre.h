// The mail settings in the current user's registry, under
// "Software\Norvane\Parametres SMTP", as older versions of the maker's
// applications kept them; when that key does not exist, a first
// configuration starts from what the workstation's mail programs hold: the
// Internet Account Manager, the Windows Messaging Subsystem profiles, then
// Windows Mail's account file ("Local Folders\*.oeaccount" under its store
// root). Settings taken from those programs, or from the older values of the
// key (the login in clear, "Identifiant", and the password in the older
// scrambled form, "MotDePasseCrypte"), are never confirmed: the user confirms
// them before anything is sent, and the next write stores them scrambled.
//
// Values of the key, in the order they are written: NomExpediteur,
// AdresseExpediteur, AdresseReponse, ConserverUneCopie, AdresseDesCopies,
// TousEnCopieCachee, UtiliserIdentiteConnectee (the identity), then
// NomServeur, PortIpServeur, AvecAuthentification, IdentifiantChiffre,
// GenreAuthentification, MotDePasseChiffre, Scenario, IdClient, SecretClient,
// PointTermAutorisation, PointTermJeton, PointTermPeripherique, Etendue,
// Pkce, ExpirationJetonAcces, JetonAcces, JetonActualisation (only with
// tokens; removed otherwise), TLSImplicite, IgnorerStartTls,
// AccepterAnciennesVersionsTLS, TimeOut, AutoriserAuthentificationEnClair.
// Secrets are binary values holding their scrambled bytes.
//
// Reads never raise: each source is abandoned at its first failure and the
// next one tried, then the defaults. Writes raise when the key cannot be
// created or written.
#pragma once

#include <cstddef>

#include "foundation/objects/ObjetInterfacable.h"
#include "internet/mailsettings/I_StrategiesParametresSMTP.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SErreurEcritureRegistreSmtp, u"Impossible d'écrire la valeur \"%0:s\" de la clé \"%1:s\" : %2:s");
NV_RESOURCESTRING(SValeurRegistreSmtpIllisible, u"La valeur \"%0:s\" de la clé \"%1:s\" est absente ou illisible.");

inline constexpr char16_t kCleParametresSmtpRegistre[] = u"Software\\Norvane\\Parametres SMTP";

class TStrategieComptesExpediteurRegistre
    : public TAvecInterfaces<TObjetInterfacable, IStrategieComptesExpediteur> {
  NV_CLASSE(TStrategieComptesExpediteurRegistre, TObjetInterfacable);

 public:
  TStrategieComptesExpediteurRegistre() : TAvecInterfaces(true) {}
  TypeComptesExpediteur Lire() override;
  void Ecrire(const TypeComptesExpediteur& AComptes) override;
};

class TStrategieConfigSmtpRegistre : public TAvecInterfaces<TObjetInterfacable, IStrategieConfigSmtp> {
  NV_CLASSE(TStrategieConfigSmtpRegistre, TObjetInterfacable);

 public:
  TStrategieConfigSmtpRegistre() : TAvecInterfaces(true) {}
  TypeConfigSmtp Lire() override;
  void Ecrire(const TypeConfigSmtp& AConfig) override;
};

// The account file of Windows Mail read as the two sources do: the identity
// and the SMTP account from the document's content. Raises when the content
// is no XML document.
void LireCompteWindowsMail(const void* AOctets, size_t ANombre, TypeInfoExpediteurSmtp& AIdentite,
                           TypeConfigSmtp& AConfig);
