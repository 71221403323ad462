// The test mail of the SMTP settings screen: a mail to the sender's own
// address through the settings being edited, with the identity and the
// account taken as confirmed in the test's own copy.
//
// Subject "Test d'envoi d'e-mail (<workstation in lower case>, <product and
// version>)"; body a small HTML page saying "Ceci est un test.". Every
// failure, the sending method's exceptions included, is an error result.
#pragma once

#include "internet/mail/I_CallbackEMail.h"
#include "internet/mail/ParametresInternet.h"
#include "internet/sending/I_GestionnaireMethodeEnvoiEMail.h"
#include "platform/core/ResString.h"
#include "serialisation/objects/I_Resultat.h"

struct IInformationApplication;
class TCustomTraceur;

NV_RESOURCESTRING(SObjetTestEnvoiEMail, u"Test d'envoi d'e-mail (%0:s, %1:s)");
NV_RESOURCESTRING(SCorpsTestEnvoiEMail, u"Ceci est un test.");
NV_RESOURCESTRING(SModeleHtmlTestEnvoiEMail,
                  u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html>\r\n  <head>\r\n    "
                  u"<meta http-equiv=\"Content-Type\"\r\n          content=\"text/html; charset=us-ascii\">\r\n    "
                  u"<title>%0:s</title>\r\n  </head>\r\n  <body>\r\n    <p>%1:s</p>\r\n  </body>\r\n</html>");

class TTestParametresSMTP {
 public:
  explicit TTestParametresSMTP(IInformationApplication* AInformationApplication);
  TTestParametresSMTP(const TTestParametresSMTP&) = delete;
  TTestParametresSMTP& operator=(const TTestParametresSMTP&) = delete;
  ~TTestParametresSMTP();

  // Set by the caller before Tester.
  const TypeParametresSmtp& ParametresSmtp() const { return FParametresSmtp; }
  void SetParametresSmtp(const TypeParametresSmtp& AValeur) { FParametresSmtp = AValeur.Dupliquer(); }
  TCustomTraceur* Traceur() const { return FTraceur; }
  void SetTraceur(TCustomTraceur* AValeur) { FTraceur = AValeur; }
  IGestionnaireMethodeEnvoiEMail* GestionnaireMethodeEnvoiEMail() const { return FGestionnaireMethodeEnvoiEMail.get(); }
  void SetGestionnaireMethodeEnvoiEMail(IGestionnaireMethodeEnvoiEMail* AValeur) {
    FGestionnaireMethodeEnvoiEMail = AValeur;
  }

  // Sends the test mail; `ACallback` (may be empty) is told at the end.
  RefPtr<IResultat> Tester(ICallbackEMail* ACallback);

 private:
  TypeParametresSmtp FParametresSmtp;
  TCustomTraceur* FTraceur = nullptr;  // not owned
  RefPtr<IGestionnaireMethodeEnvoiEMail> FGestionnaireMethodeEnvoiEMail;
  RefPtr<IInformationApplication> FInformationApplication;
};
