// Passing a ready-made message to one person: the recipient and what may be
// done with it (IGestionEchangeMessage), the operations themselves (send it
// as an HTML mail, print it to a PDF file, copy its text to the clipboard)
// and the printable that lays the HTML out on the report's pages.
//
// The exchange of a new PIN code (TGestionEchangeMessagePIN) offers the mail
// when the workstation's mail settings can send, or when they are still
// incomplete and the workstation's settings editor will ask for them at the
// sending; never the SMS; it names its printed document "PIN".
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/objects/ObjetInterfacable.h"
#include "application/information/I_InformationApplication.h"
#include "internet/mail/ParametresInternet.h"
#include "internet/mailsettings/I_StockageParametresInternet.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "printing/engine/Imprimable.h"
#include "serialisation/objects/I_Resultat.h"

struct IInformationApplication;
struct IStockageParametresInternet;

// The kinds of recipient of a message; the users of the user base only here.
enum TypeEmailDestinataire : uint8_t { ED_Utilisateur = 0 };

// The recipient of a message.
struct typeInfoDestinataireEchange {
  TypeEmailDestinataire Genre = ED_Utilisateur;
  String Civilite;
  String Nom;
  String Prenom;
  bool AccepteMail = false;
  bool AccepteSMS = false;
  String AdresseMail;
  String Telephone;
};

// The ways of passing a message, and the text each way uses (an empty text:
// the way is not offered).
enum typeGenreEchangeMessage : uint8_t { gem_SMS = 0, gem_Mail = 1, gem_Impression = 2, gem_PressePapier = 3 };
using TEchangeMessageStringArray = std::array<String, 4>;

NV_RESOURCESTRING(SNomDuJobPIN, u"PIN");

struct IGestionEchangeMessage : IInterface {
  NV_IID("{6C0F4A1E-2B7D-4E5A-9C31-8D2E7F0B5A64}", IInterface);
  virtual RefPtr<IInformationApplication> GetInformationApplication() = 0;
  virtual typeInfoDestinataireEchange GetDestinataire() = 0;
  virtual TypeParametresSmtp GetParametresSmtp() = 0;
  virtual bool PeutEnvoyerMail() = 0;
  virtual bool PeutEnvoyerSMS() = 0;
  // The base name of the printed document.
  virtual String GetNomDuJob() = 0;
};

// The exchange of a new PIN code.
class TGestionEchangeMessagePIN : public TAvecInterfaces<TObjetInterfacable, IGestionEchangeMessage> {
  NV_CLASSE(TGestionEchangeMessagePIN, TObjetInterfacable);

 public:
  // AStockage may be absent (the process has no mail settings).
  TGestionEchangeMessagePIN(RefPtr<IInformationApplication> AInformationApplication,
                            const typeInfoDestinataireEchange& ADestinataire,
                            RefPtr<IStockageParametresInternet> AStockage);
  ~TGestionEchangeMessagePIN() override;

  RefPtr<IInformationApplication> GetInformationApplication() override;
  typeInfoDestinataireEchange GetDestinataire() override { return FDestinataire; }
  // Raises without a storage.
  TypeParametresSmtp GetParametresSmtp() override;
  // The storage gives e-mail parameters that pass their check, or its
  // settings are incomplete and it has an editor: the sending then asks for
  // them (the console has no other way to its workstation's settings). False
  // without a storage or when anything of this raises.
  bool PeutEnvoyerMail() override;
  bool PeutEnvoyerSMS() override { return false; }
  String GetNomDuJob() override { return LoadResString(SNomDuJobPIN); }

 private:
  RefPtr<IInformationApplication> FInformationApplication;
  typeInfoDestinataireEchange FDestinataire;
  RefPtr<IStockageParametresInternet> FStockage;
};

// The operations of the exchange. Each answers an error result instead of
// raising.
class TUtilitaireEchangeMessage {
 public:
  explicit TUtilitaireEchangeMessage(RefPtr<IGestionEchangeMessage> AGestionEchangeMessage);
  ~TUtilitaireEchangeMessage();
  TUtilitaireEchangeMessage(const TUtilitaireEchangeMessage&) = delete;
  TUtilitaireEchangeMessage& operator=(const TUtilitaireEchangeMessage&) = delete;

  // One HTML mail to the recipient, through the workstation's sending
  // parameters (the user completes incomplete SMTP settings, or the sending
  // stops): the sending's result, or an error.
  RefPtr<IResultat> EnvoyerMessageParMail(const String& AObjet, const String& AMessageHTML);
  // A portrait report of the HTML written to a PDF file the user chooses,
  // opened once written; nil on success.
  RefPtr<IResultat> ImprimerMessage(const String& AMessageHTML);
  // The HTML's plain text on the clipboard; nil on success.
  RefPtr<IResultat> ConvertirVersPressePapier(const String& AMessageHTML);

  // "<job>", then "_<first name>" and "_<surname>" when they are not empty.
  static String NomDuJob(const String& AJob, const typeInfoDestinataireEchange& ADestinataire);
  // The plain text of an HTML text, blocks separated by " ".
  static String TexteBrut(const String& AMessageHTML);
  IGestionEchangeMessage* GestionEchangeMessage() const { return FGestionEchangeMessage.get(); }

 private:
  RefPtr<IGestionEchangeMessage> FGestionEchangeMessage;
};

// The printable of one HTML text: drawn once into the free lines of its
// block, in print mode.
class TImprimableEchangeMessage : public TImprimable {
 public:
  TImprimableEchangeMessage(TRapport* ARapport, const String& AMessageHTML);
  ~TImprimableEchangeMessage() override;

  // False when the document did not fit the block.
  bool ImprimerBloc(TBlocImpression& ABloc, bool APageVierge) override;
  void InitialiserImpression() override;
  void ApresBloc() override { FTermine = true; }
  bool EstTermine() override { return FTermine; }

 private:
  String FMessageHTML;
  bool FTermine = false;
};
