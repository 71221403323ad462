// The login token carried by every request: the annex data of a request is the
// token alone, 16 raw bytes (the GUID as the formatter writes it). Leaving,
// the token remembered for the peer is written; arriving, the caller's token
// is read and made the remembered one while the request is served, so that
// the calls made meanwhile carry it; the former one is back afterwards.
//
// Requests that carry no token: cipher setup (0x100), 0x800000 and
// client/server notifications (0x10). Any other request without a token is
// refused, on either side, with "L'accès est interdit aux utilisateurs non
// authentifiés.".
//
// An arriving token is trusted only when it is the token of a login session
// this side knows: the token remembered for the peer, or the identifier of an
// open session of the session manager (the one the serialisation context names
// "GestionSessionsUtilisateurs", else the process's). Any other token is
// refused with the same text: a non-zero token is not enough.
//
// The token memory is bound when the manager is read: the one the context
// names "MemorisationJetonLogin", else the process's `IMemorisationJetonLogin`
// ("Extension non recensée %s" when there is none).
#pragma once

#include <cstdint>

#include "communication/remote/GestionDonneesAnnexes.h"
#include "platform/core/ResString.h"
#include "serialisation/objects/ObjetSerialisable.h"
#include "userbase/login/MemorisationJetonLogin.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"

NV_RESOURCESTRING(SAccesInterditNonAuthentifies, u"L'accès est interdit aux utilisateurs non authentifiés.");

inline constexpr StringView kNomContexteGestionSessionsUtilisateurs = u"GestionSessionsUtilisateurs";
// Requests that travel without a token.
inline constexpr int32_t kOptionsAppelSansJeton = 0x100 | 0x800000 | 0x10;

class TGestionDonneesAnnexesJetonsLogin;

class TTransactionBackendServicesJetonLogin
    : public TAvecInterfaces<TObjetInterfacable, ITransactionBackendServices> {
  NV_CLASSE(TTransactionBackendServicesJetonLogin, TObjetInterfacable);

 public:
  TTransactionBackendServicesJetonLogin(TGestionDonneesAnnexesJetonsLogin* AGestion, const TypeJetonLogin& AJeton);

  // Keeps the remembered token, then remembers the request's.
  void Debuter(IInterface* AJournal) override;
  // The kept token remembered again.
  void Terminer(bool ASucces) override;

  const TypeJetonLogin& Jeton() const { return FJeton; }

 private:
  RefPtr<IMemorisationJetonLogin> FMemorisation;  // the manager's, as it was when the request arrived
  TypeJetonLogin FJeton;
  TypeJetonLogin FJetonSauve{};
};

class TGestionDonneesAnnexesJetonsLogin : public TAvecInterfaces<TObjetSerialisable, IGestionDonneesAnnexes> {
  NV_OBJET_SERIALISABLE(TGestionDonneesAnnexesJetonsLogin, TObjetSerialisable);

 public:
  explicit TGestionDonneesAnnexesJetonsLogin(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  // Raises SAccesInterditNonAuthentifies when no token is remembered.
  void EcrireDonneesAnnexes(TCustomFormateur* AFormateur, int32_t AOptions) override;
  // Raises SAccesInterditNonAuthentifies for a zero or unknown token.
  RefPtr<ITransactionBackendServices> LireDonneesAnnexes(TCustomFormateur* AFormateur, int32_t AOptions) override;

  // No content of its own; reading binds the token memory (see the top).
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // Binds the memory (and the session manager) as reading does.
  void Lier(IContexteSerialisation* AContexte);
  void SetMemorisation(const RefPtr<IMemorisationJetonLogin>& AMemorisation) { FMemorisation = AMemorisation; }
  const RefPtr<IMemorisationJetonLogin>& Memorisation() const { return FMemorisation; }

 private:
  // Whether a login session this side knows holds the token.
  bool JetonConnu(const TypeJetonLogin& AJeton, IContexteSerialisation* AContexte);

  RefPtr<IMemorisationJetonLogin> FMemorisation;
};
