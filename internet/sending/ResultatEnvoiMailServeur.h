// The outcomes of sendings made by the product's server rather than by the
// workstation: TResultatEnvoiMailServeur, what the server answers when a
// sending is handed to it, and TResultatEnvoiCourrier, a sending as the
// server records it in its journal (an event of the journal, with its texts,
// its plain summary and an HTML summary for the screens).
//
// Both are results: their error texts are sub-results (TErreur). Binary form,
// after the result's own: Int32 successes, Int32 failures, Int32 number of
// failed recipients, then each recipient as a string, in sorted order. The
// user kind and identifier of a journal event are not in the binary form.
//
// XML form of a journal event (inside the event's element): attributes
// "genreUtilisateur" and "identUtilisateur" (required), children "NbSucces",
// "NbEchec", "Destinataires" with one "Destinataire" per recipient (the
// recipient scrambled as a login, in hexadecimal: never in the clear), and
// "Erreurs" with one "Erreur" per direct sub-result whose message is not
// empty. Children are read by name in any order; unknown ones are ignored; a
// recipient or an error that does not read is skipped.
#pragma once

#include <cstdint>

#include "foundation/containers/GenericsEnsemble.h"
#include "serialisation/formatters/FSSerialisationXml.h"
#include "application/objects/I_EvenementJournal.h"
#include "serialisation/objects/Resultat.h"

NV_RESOURCESTRING(SAucunEMailEnvoye, u"Aucun e-mail n'a été envoyé");
NV_RESOURCESTRING(SAucunEMailEnvoyeSur, u"Aucun e-mail n'a été envoyé (0/%d).");
NV_RESOURCESTRING(SEMailNonEnvoye, u"L'e-mail n'a pas pu être envoyé.");
NV_RESOURCESTRING(SCourrierEnvoyeServeur, u"Le courrier électronique a été envoyé au serveur avec succès.");
NV_RESOURCESTRING(SCourriersEnvoyesServeur, u"Les %d courriers électroniques ont été envoyés au serveur avec succès.");
NV_RESOURCESTRING(SUnCourrierSurEnvoyeServeur,
                  u"Un courrier électronique sur %d a été envoyé au serveur avec succès.");
NV_RESOURCESTRING(SCourriersSurEnvoyesServeur,
                  u"%0:d courriers électroniques sur %1:d ont été envoyés au serveur avec succès.");
NV_RESOURCESTRING(SUnCourrierSurNonEnvoye, u"Un courrier électronique sur %d n'a pas pu être envoyé.");
NV_RESOURCESTRING(SCourriersSurNonEnvoyes, u"%0:d courriers électroniques sur %1:d n'ont pas pu être envoyés.");
NV_RESOURCESTRING(SCourrierEnvoye, u"Le courrier électronique a été envoyé avec succès.");
NV_RESOURCESTRING(SCourriersEnvoyes, u"Les %d courriers électroniques ont été envoyés avec succès.");
NV_RESOURCESTRING(SUnCourrierSurEnvoye, u"Un courrier électronique sur %d a été envoyé avec succès.");
NV_RESOURCESTRING(SCourriersSurEnvoyes, u"%0:d courriers électroniques sur %1:d ont été envoyés avec succès.");
NV_RESOURCESTRING(SCertainsEMailsNonEnvoyes, u"Certains e-mails n'ont pas été envoyés : %0:d/%1:d.");
NV_RESOURCESTRING(STitreEnvoiTermine, u"L'envoi est terminé");
NV_RESOURCESTRING(STitreEnvoiEchoue, u"L'envoi a échoué");
NV_RESOURCESTRING(SAttributEvenementAbsent, u"L'attribut \"%s\" de l'événement est absent.");

// The HTML fragment of a summary: title, colour, text.
inline constexpr const char16_t* kModeleResumeHtmlEnvoi =
    u"<p><span style=\"font-size: 24px;font-weight: bold;\">%0:s</span><br/>"
    u"<span style=\"color: %1:s;\">%2:s</span></p>";

struct IResultatEnvoiCourrierServeur : IResultat {
  NV_IID("{3350F02C-A0B7-4F00-A5A3-D2530F3BAC83}", IResultat);
  virtual String ResumeHtml() = 0;
};

// A sending recorded in the server's journal of mail sendings. Through this
// interface TexteJournal is the result's message; through IEvenementJournal
// it is that message with the details of the sub-results.
struct IEvenementEnvoiCourrier : IEvenementJournal {
  NV_IID("{CEF84D29-8F13-4183-B47E-4D7221E6D525}", IEvenementJournal);
  virtual String ResumeEnvoi() = 0;
};

class TResultatEnvoiMailServeur : public TResultat {
  NV_OBJET_SERIALISABLE(TResultatEnvoiMailServeur, TResultat);

 public:
  explicit TResultatEnvoiMailServeur(bool AAvecLiberation = true) : TResultat(AAvecLiberation) {}

  bool EstErreur() override { return FNbEchec != 0; }
  String GetMessage() override;

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

  int32_t NbSucces() const { return FNbSucces; }
  int32_t NbEchec() const { return FNbEchec; }
  void SetNbSucces(int32_t AValeur) { FNbSucces = AValeur; }
  void SetNbEchec(int32_t AValeur) { FNbEchec = AValeur; }
  TypeEnsemble<String>& Destinataires() { return FDestinataires; }

 private:
  int32_t FNbSucces = 0;
  int32_t FNbEchec = 0;
  TypeEnsemble<String> FDestinataires;
};

// Each side of the journal event answers TexteJournal its own way.
struct TCoteEvenementJournal : IEvenementJournal {
  String TexteJournal() final { return TexteJournalAvecDetails(); }
  virtual String TexteJournalAvecDetails() = 0;
};
struct TCoteEvenementEnvoiCourrier : IEvenementEnvoiCourrier {
  String TexteJournal() final { return TexteJournalResume(); }
  virtual String TexteJournalResume() = 0;
};

class TResultatEnvoiCourrier : public TAvecInterfaces<TResultat, IResultatEnvoiCourrierServeur, TCoteEvenementJournal,
                                                      TCoteEvenementEnvoiCourrier> {
  NV_OBJET_SERIALISABLE(TResultatEnvoiCourrier, TResultat);

 public:
  explicit TResultatEnvoiCourrier(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  // ---- IResultat
  String GetMessage() override;
  bool EstErreur() override { return FNbEchec != 0; }
  bool EstAnnulation() override { return TResultat::EstAnnulation(); }
  int32_t NombreResultats() override { return TResultat::NombreResultats(); }
  TypeResultats GetResultats() override { return TResultat::GetResultats(); }
  TypeResultats GetTousLesResultats() override { return TResultat::GetTousLesResultats(); }
  std::unique_ptr<EResultat> CreerException() override { return TResultat::CreerException(); }
  void AjouterResultat(IResultat* resultat) override { TResultat::AjouterResultat(resultat); }
  void Accepter(IVisiteurResultat* visiteur) override { TResultat::Accepter(visiteur); }

  String ResumeHtml() override;
  String ResumeEnvoi() override;

  // ---- IFSSerialisableXml
  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override { return TResultat::GetMetaInfoClasse(); }
  void SerialiserDansXml(TDomNoeud ANoeudPere) override;
  void DeserialiserDepuisXml(TDomNoeud ANoeudPere) override;

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

  int32_t GenreUtilisateur() const { return FGenreUtilisateur; }
  int32_t IdentUtilisateur() const { return FIdentUtilisateur; }
  void SetGenreUtilisateur(int32_t AValeur) { FGenreUtilisateur = AValeur; }
  void SetIdentUtilisateur(int32_t AValeur) { FIdentUtilisateur = AValeur; }
  int32_t NbSucces() const { return FNbSucces; }
  int32_t NbEchec() const { return FNbEchec; }
  void SetNbSucces(int32_t AValeur) { FNbSucces = AValeur; }
  void SetNbEchec(int32_t AValeur) { FNbEchec = AValeur; }
  TypeEnsemble<String>& Destinataires() { return FDestinataires; }

  // The two texts of TexteJournal, by the interface asked.
  String TexteJournalAvecDetails() override;
  String TexteJournalResume() override { return GetMessage(); }

 private:
  int32_t FGenreUtilisateur = 0;
  int32_t FIdentUtilisateur = 0;
  int32_t FNbSucces = 0;
  int32_t FNbEchec = 0;
  TypeEnsemble<String> FDestinataires;
};

// Declares both classes as serialisable objects (start-up).
void RecenserResultatsEnvoiMailServeur();
