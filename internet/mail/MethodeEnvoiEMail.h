// The SMTP base sending method and the result of a sending, whose text is
// what the user reads afterwards: the count of mails, the copies kept, the
// failures and the recipients concerned.
//
// The method collects what the SMTP dialogue reports through its callback, in
// the thread that called `Envoyer`; refused mails and dialogue errors become
// failures and error sub-results, never exceptions. The concrete method that
// runs the dialogue is the asynchronous one (ImplMethodeEnvoiEMailSmtpAsync).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/system/I_Progression.h"
#include "internet/mail/ClientSmtp.h"
#include "internet/mail/I_MethodeEnvoiEMail.h"
#include "serialisation/objects/Resultat.h"

NV_RESOURCESTRING(SEnvoiEMails, u"Envoi d'e-mails : %d");
NV_RESOURCESTRING(SDontUneCopieConservation, u"(dont %d copie pour conservation)");
NV_RESOURCESTRING(SDontCopiesConservation, u"(dont %d copies pour conservation)");
NV_RESOURCESTRING(SEMailsNonEnvoyes, u"Des e-mails n'ont pas pu être envoyés : %d/%d");
NV_RESOURCESTRING(SEnvoiBienDeroule, u"L'envoi s'est bien déroulé.");
NV_RESOURCESTRING(SDestinataireConcerne, u"Le destinataire concerné est %s.");
NV_RESOURCESTRING(SDestinatairesConcernes, u"Les destinataires concernés sont :");

class TCustomTraceur;

struct IResultatEnvoiCourriersHtml : IInterface {
  NV_IID("{E70DECF3-9552-4D84-996C-45F0BE445CBE}", IInterface);
  virtual int32_t GetNombreSucces() = 0;
  virtual int32_t GetNombreEchecs() = 0;
  // The display texts of the failed recipients, sorted, each once.
  virtual std::vector<String> GetDestinatairesEnEchec() = 0;
};

class TResultatEnvoiCourriersHtml : public TAvecInterfaces<TResultat, IResultatEnvoiCourriersHtml> {
  NV_CLASSE(TResultatEnvoiCourriersHtml, TResultat);

 public:
  TResultatEnvoiCourriersHtml() : TAvecInterfaces(true) {}

  int32_t GetNombreSucces() override { return FNombreSucces; }
  int32_t GetNombreEchecs() override { return FNombreEchecs; }
  std::vector<String> GetDestinatairesEnEchec() override;
  String GetMessage() override;
  bool EstErreur() override { return FNombreEchecs != 0; }

  void AjouterSucces() { ++FNombreSucces; }
  void AjouterEchec(const std::vector<String>& ADestinataires);
  void SetConserverUneCopie(bool AValeur) { FConserverUneCopie = AValeur; }

 private:
  int32_t FNombreSucces = 0;
  int32_t FNombreEchecs = 0;
  TypeEnsemble<String> FDestinatairesEnEchec;
  bool FConserverUneCopie = false;
};

// The callback of one sending, in the thread that called `Envoyer`.
class TCallBackClientSmtpEnvoiCourriersHtml : public TAvecInterfaces<TObjetInterfacable, ICallBackClientSmtp> {
  NV_CLASSE(TCallBackClientSmtpEnvoiCourriersHtml, TObjetInterfacable);

 public:
  TCallBackClientSmtpEnvoiCourriersHtml(const TypeCourriersSmtp& ACourriers, TResultatEnvoiCourriersHtml* AResultat,
                                        IProgression* AProgression, TCustomTraceur* ATraceur);

  // Every mail the first time, none afterwards.
  void RecupererCourriers(TypeCourriersSmtp& ACourriers) override;
  void TraiterTrace(const String& ATrace) override;
  void TraiterErreur(const String& AErreur) override;
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override;
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override;

 private:
  TypeCourriersSmtp FCourriers;
  bool FCourriersRemis = false;
  RefPtr<TResultatEnvoiCourriersHtml> FResultat;
  RefPtr<IProgression> FProgression;
  TCustomTraceur* FTraceur;
};

class TMethodeSmtp : public TAvecInterfaces<TObjetInterfacable, IMethodeEnvoiEMail> {
  NV_CLASSE(TMethodeSmtp, TObjetInterfacable);

 public:
  explicit TMethodeSmtp(const TypeParametresSmtp& AParametres);

  void Envoyer(RefPtr<IResultat>& AResultat, const TypeCourriersSmtp& ACourriers, ICallbackEMail* ACallback,
               bool APrioritaire) override;
  TypeNomEtAdresseEMail GetExpediteurImpose() override { return {}; }
  bool ParametresComplets() override { return true; }
  void DemanderInterruption(const String&) override {}
  void SetProgression(IProgression* AProgression) override { FProgression = AProgression; }
  void SetTraceur(TCustomTraceur* ATraceur) override { FTraceur = ATraceur; }

  TypeParametresSmtp GetParametresSmtp() const { return FParametres.Dupliquer(); }
  // Runs the SMTP dialogue, reporting through the callback; returns at its end.
  virtual void EnvoyerCourriers(ICallBackClientSmtp* ACallBack) = 0;

 private:
  TypeParametresSmtp FParametres;
  RefPtr<IProgression> FProgression;
  TCustomTraceur* FTraceur = nullptr;
};
