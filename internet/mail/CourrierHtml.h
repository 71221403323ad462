// One outgoing mail: an HTML body in 7-bit US-ASCII (other characters as HTML
// entities), optional related parts and base64 attachments, recipients by
// kind, subject, date, Message-ID and custom header lines. It writes the whole
// message text, headers included, for a sender identity.
//
// Part tree: the mail (multipart/mixed) holds the body (multipart/related),
// which holds the HTML part; attachments follow the body. A level with a single
// sub-part is written as that sub-part alone, so a mail without attachment has
// no boundary at all. Bcc recipients are never written.
//
// Header values never carry a line break: a CR or LF in a subject, a name, an
// address or a custom line becomes a blank, so that no text a user typed can
// add a header line of its own.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <type_traits>
#include <vector>

#include "internet/mail/ObjetMime.h"
#include "internet/mail/ParametresInternet.h"
#include "internet/mail/Type_NomEtAdresseEMail.h"
#include "platform/core/Classe.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SAdresseEMailMalFormee, u"L'adresse e-mail \"%s\" est mal formée.");

class TCourrierHtml : public TObjetMime {
  NV_CLASSE(TCourrierHtml, TObjetMime);

 public:
  // The virtual constructor: every class of mails is built from its boundary
  // (TClasseCourrierHtml).
  explicit TCourrierHtml(StringView ASeparateur);
  ~TCourrierHtml() override;

  TObjetMime* Corps() const { return GetSection(0); }
  TObjetMime* SectionHtml() const { return Corps()->GetSection(0); }
  // Written with every character outside ASCII as its named HTML entity;
  // raises "Erreur de conversion UTF-16 vers UCS-4." for a character without
  // one. Read back with the entities decoded.
  String ContenuHtml() const;
  void SetContenuHtml(StringView AContenu);

  const TypeDestinatairesEMail& Destinataires() const { return FDestinataires; }
  void AjouterDestinataireDeGenre(const TypeNomEtAdresseEMail& ANomEtAdresse, TypeGenreDestinataireEMail AGenre);
  void AjouterDestinatairesDeGenre(const TypeNomsEtAdressesEMail& ANomsEtAdresses, TypeGenreDestinataireEMail AGenre);
  // A complete header line, written after the standard ones.
  void AjouterEntetePersonnalise(StringView AEntete);
  // The attachment part (owned by the mail): media type from the extension,
  // safe file name, base64 content.
  TObjetMime* AjouterPieceJointe(const std::vector<uint8_t>& APieceJointe, StringView ANomPieceJointe);

  const String& Objet() const { return FObjet; }
  void SetObjet(StringView AValeur) { FObjet = String(AValeur); }
  const String& NomMailer() const { return FNomMailer; }
  void SetNomMailer(StringView AValeur) { FNomMailer = String(AValeur); }
  const String& Identifiant() const { return FIdentifiant; }
  void SetIdentifiant(StringView AValeur) { FIdentifiant = String(AValeur); }
  const String& DateRfc822() const { return FDateRfc822; }
  void SetDateRfc822(StringView AValeur) { FDateRfc822 = String(AValeur); }
  const String& DeLaPartDe() const { return FDeLaPartDe; }
  void SetDeLaPartDe(StringView AValeur) { FDeLaPartDe = String(AValeur); }
  bool AvecAttachement() const { return FAvecAttachement; }

  // Sets the date; one date for every mail of a batch.
  virtual void Finaliser(StringView ADateRfc822);
  // The complete message text for the sender identity.
  String EntetesEtContenu(const TypeInfoExpediteurSmtp& AInfoExpediteur) const;

  // "  </body>\r\n</html>".
  static String FinHTML();
  // The local time now, as "Wed, 05 Mar 2024 14:07:09 +0100".
  static String GetDateRfc822();
  // The same for a given instant, in the process's time zone.
  static String DateRfc822(std::time_t AInstant);
  // The text after the first "." of the name; empty without one.
  static String ExtraireExtension(StringView ANomCompletFichier);
  // The media type of an extension (exact, case-sensitive); application/octet-stream otherwise.
  static String TypeMediaDeExtension(StringView AExtension);
  // The addresses of an address text, each with the display name made of the
  // first name and the name; raises "L'adresse e-mail "%s" est mal formée.".
  static TypeNomsEtAdressesEMail ConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom,
                                                               StringView AEmail);
  // The same, answering false instead. An address text holding no address
  // succeeds with no address. A display name written without quotes before
  // "<" is dropped; an address there makes the text refused, so that no
  // address is silently lost.
  static bool TryConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom, StringView AEmail,
                                               TypeNomsEtAdressesEMail& ANomsEtAdresses);

 private:
  TypeDestinatairesEMail FDestinataires;
  String FObjet;
  String FNomMailer;
  String FIdentifiant;
  String FDateRfc822;
  String FDeLaPartDe;
  std::vector<String> FEntetesSup;
  bool FAvecAttachement = false;
};

// A class of mails, TCourrierHtml or one of its subclasses: its reference and
// its virtual constructor, so that a batch creates the mails of the class its
// caller names.
class TClasseCourrierHtml {
 public:
  template <class T>
  static TClasseCourrierHtml De() {
    static_assert(std::is_base_of_v<TCourrierHtml, T>, "a class of mails derives from TCourrierHtml");
    return TClasseCourrierHtml(ClasseDe<T>(), [](StringView ASeparateur) -> TCourrierHtml* { return new T(ASeparateur); });
  }

  const TClasse* Classe() const { return FClasse; }
  // A new mail of the class with this boundary.
  std::unique_ptr<TCourrierHtml> Creer(StringView ASeparateur) const {
    return std::unique_ptr<TCourrierHtml>(FConstructeur(ASeparateur));
  }

 private:
  using TConstructeur = TCourrierHtml* (*)(StringView);
  TClasseCourrierHtml(const TClasse* AClasse, TConstructeur AConstructeur)
      : FClasse(AClasse), FConstructeur(AConstructeur) {}

  const TClasse* FClasse;
  TConstructeur FConstructeur;
};
