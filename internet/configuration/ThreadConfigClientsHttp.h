// The one thread that owns the application's live HTTP client configuration:
// it loads "ConfigClientsHttp.xcfg" from the folder it is given, follows the
// machine's default proxy configuration and the changes other processes make
// to the file, applies the edits the rest of the application asks for, runs
// the queued configuration treatments, and writes the file after each pass
// that changed the configuration. An edit (and a change of credentials)
// returns once that write is done: the screens show it as kept, and a console
// killed afterwards still has it.
//
// Holders keep copies (`Dupliquer`, no credentials). An edit takes the
// caller's copy: when the copy is out of date the edit is refused, answers
// false and the copy is refreshed (its Revision moves), so that the holder
// sees the configuration it would have overwritten; otherwise the edit is
// applied, the copy refreshed, and the edit answers whether it changed the
// configuration. A holder makes a refused edit again only when the other
// holder's change left the edited setting as the holder saw it (otherwise it
// would overwrite, unseen, what the other just set); an addition that
// overwrites nothing (a permission the user has just given) goes through
// `ModifierDepuisCopieAJour`.
//
// Life: created suspended; the creator starts it and waits for its
// initialisation (AttendreFinInitialisation raises the thread's start-up
// failure); DemanderArret, then the creator waits for its end (the queue is
// emptied first) and frees it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/system/NVThread.h"
#include "internet/configuration/Type_ConfigClientsHttp.h"
#include "platform/core/Interface.h"

NV_RESOURCESTRING(SNomServeurAvecBarreOblique, u"Un nom de serveur ne doit pas contenir le caractère \"/\"");
NV_RESOURCESTRING(SConfigHttpModifieeAilleurs,
                  u"La configuration des accès HTTP a changé ailleurs pendant la modification, qui n'a pas été "
                  u"appliquée : veuillez recommencer");

struct IPersistanceParametresApplicatifPartages;

// A treatment queued on the owner thread: stepped by it, under its lock, with
// the live configuration, until it says it is finished. Its count is atomic:
// the owner thread and the caller hold it at once.
struct ITraitementConfigClientsHttp : IInterface {
  NV_IID("{28E1B94F-5931-4E1F-8AE1-21CB2BA15FDC}", IInterface);
  virtual void Traiter(TypeConfigClientsHttp& AConfig) = 0;
  virtual bool EstAcheve() = 0;
};

class TThreadConfigClientsHttp : public TNVThread {
 public:
  static constexpr char16_t kNomFichier[] = u"ConfigClientsHttp.xcfg";
  static constexpr uint32_t kAttenteMaxMs = 10000;
  static constexpr uint64_t kIntervalleVerifSystemeMs = 50000;

  // ANomDossierFichierConfig: the folder of the settings file (the separator
  // is added when missing).
  TThreadConfigClientsHttp(StringView ANomDossierFichierConfig, StringView AUserAgent);
  ~TThreadConfigClientsHttp() override;

  void SignalerEvenement();
  void AjouterTraitement(ITraitementConfigClientsHttp* ATraitement);
  void DemanderArret();
  const String& NomDossierASurveiller() const { return FNomDossierASurveiller; }

  // ---- Copies and edits (see the header's comment)
  static constexpr int kEssaisModification = 5;
  // Makes AEdition (one of the edits below, on AConfig) until it is not
  // refused for an out-of-date copy: each refusal has refreshed AConfig, and
  // the edit is made again from it. Answers whether the edit changed the
  // configuration (AConfig's Revision tells whether the copy changed at all);
  // raises SConfigHttpModifieeAilleurs when others kept changing it.
  template <class F>
  static bool ModifierDepuisCopieAJour(TypeConfigClientsHttp& AConfig, F&& AEdition) {
    for (int essai = 0; essai < kEssaisModification; ++essai) {
      const int32_t revision = AConfig.Revision();
      if (AEdition()) return true;
      if (AConfig.Revision() == revision) return false;  // applied from a current copy, changing nothing
    }
    throw Exception(LoadResString(SConfigHttpModifieeAilleurs));
  }
  bool VerifierChangementConfig(TypeConfigClientsHttp& AConfig, bool AVerifierConfigSysteme);
  bool SetAnciennesVersionsTLS(bool AAnciennesVersionsTLS, TypeConfigClientsHttp& AConfig);
  bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre, TypeConfigClientsHttp& AConfig);
  bool SetProxyHttpNorvane(StringView AProxy, TypeConfigClientsHttp& AConfig);
  bool SetProxyHttpsNorvane(StringView AProxy, TypeConfigClientsHttp& AConfig);
  bool SetTabExceptionsProxiesNorvane(const TypeTabChaines& ATabExceptions, TypeConfigClientsHttp& AConfig);
  bool SetUrlConfigProxies(StringView AUrl, TypeConfigClientsHttp& AConfig);
  bool AjouterProxyConnu(StringView AProxy, TypeConfigClientsHttp& AConfig);
  bool RenommerProxyConnu(StringView AAvant, StringView AApres, TypeConfigClientsHttp& AConfig);
  bool SupprimerTabProxiesConnus(const TypeTabChaines& ATabProxies, TypeConfigClientsHttp& AConfig);
  bool AjouterExceptionProxiesConnue(StringView AException, TypeConfigClientsHttp& AConfig);
  bool RenommerExceptionProxiesConnue(StringView AAvant, StringView AApres, TypeConfigClientsHttp& AConfig);
  bool SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& ATabExceptions, TypeConfigClientsHttp& AConfig);
  bool AjouterUrlConfigProxiesConnue(StringView AUrl, TypeConfigClientsHttp& AConfig);
  bool RenommerUrlConfigProxiesConnue(StringView AAvant, StringView AApres, TypeConfigClientsHttp& AConfig);
  bool SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& ATabUrl, TypeConfigClientsHttp& AConfig);
  bool AjouterUrlTest(StringView AUrl, TypeConfigClientsHttp& AConfig);
  bool RenommerUrlTest(StringView AAvant, StringView AApres, TypeConfigClientsHttp& AConfig);
  bool SupprimerTabUrlTest(const TypeTabChaines& ATabUrl, TypeConfigClientsHttp& AConfig);
  bool CopierConfigNorvaneVersConfigSysteme(TypeConfigClientsHttp& AConfig);
  bool AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition,
                                       TypeConfigClientsHttp& AConfig);
  bool NotifierChangementConfigSystemeWin32(TypeConfigClientsHttp& AConfig);
  // Allows Basic in clear towards a proxy that auto-configuration named
  // (the user's explicit choice).
  bool AutoriserBasicEnClair(StringView AProxy, TypeConfigClientsHttp& AConfig);

  // ---- Credentials (no copy involved)
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema, uint32_t& ASchemaRetenu,
                           TypeInfoAuthHttp& AInfoAuth);
  void SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth);
  TypeTabChaines GetTabProxiesAvecInfoAuth();
  void SupprimerInfoAuthDeProxies(const TypeTabChaines& ATabProxies);

  // The values of the settings file refused at the last load, as reported.
  TypeTabChaines GetAnomaliesLecture();
  // Called back by the persistence when another process changed the file.
  void RechargerApresModifExterne();
  // Returns once the file holds the configuration as it is now (its pass
  // has written it, or found nothing to write), at most kAttenteMaxMs;
  // at once on the thread itself or when it does not run.
  void AttendreEcriture();

 protected:
  void Execute() override;

 private:
  template <class F>
  bool Modifier(TypeConfigClientsHttp& AConfig, F&& AEdition);
  bool Rafraichir(TypeConfigClientsHttp& AConfig);
  // Under the lock.
  void VerifierConfigSysteme();
  void PurgerNomsInvalides();
  void ChargerDepuisPersistance();
  void Passe(bool& AArretDu);

  TypeConfigClientsHttp FConfig;
  HANDLE FEvenement = 0;
  String FNomDossierASurveiller;
  int32_t FRevisionDerniereEcriture = 0;
  std::vector<RefPtr<ITraitementConfigClientsHttp>> FTraitementsEnCours;
  TypeInfoProxyHttp FInfoProxyParDefautSysteme{0, String(), String()};
  uint64_t FProchaineVerifSysteme = 0;
  TypeTabChaines FAnomaliesLecture;
  std::recursive_mutex FSectionCritique;
  bool FArretDemande = false;
  // Passes numbered as they take the configuration to write (under
  // FSectionCritique), and the last one whose write is over.
  uint64_t FPassesPrises = 0;
  std::mutex FMutexEcriture;
  std::condition_variable FFinEcriture;
  uint64_t FPassesEcrites = 0;
  bool FEnMarche = false;  // under FMutexEcriture
  IPersistanceParametresApplicatifPartages* FPersistance = nullptr;  // the thread's, while it runs
};
