/*
 * Builds the texts, the binary form and the XML form of two results of mail sendings, each holding
 * a success count, a failure count and a set of failed recipients. One routine words the counts
 * for both classes, and a table of resource strings passed to it makes the difference between
 * them. One pair of helpers writes and reads the shared part of the binary form, after the part of
 * the base class. The XML form belongs to the journal event alone; there a damaged count or
 * attribute stops the reading, while a damaged recipient or error costs only itself.
 */
#include "internet/sending/ResultatEnvoiMailServeur.h"

#include "communication/security/Type_LoginChiffre.h"
#include "internet/mail/MethodeEnvoiEMail.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// The texts of one kind of summary: to the server, or as the journal keeps it.
struct TTextesResumeEnvoi {
  const ResString& UnEnvoye;
  const ResString& TousEnvoyes;
  const ResString& UnSurEnvoye;
  const ResString& PlusieursSurEnvoyes;
};

// Filled by position, so the order must stay that of the fields: one mail of one, several of
// several, one among several, several among several. The last takes two numbers where the two
// before it take the total alone.
const TTextesResumeEnvoi kTextesServeur{SCourrierEnvoyeServeur, SCourriersEnvoyesServeur, SUnCourrierSurEnvoyeServeur,
                                        SCourriersSurEnvoyesServeur};
const TTextesResumeEnvoi kTextesJournal{SCourrierEnvoye, SCourriersEnvoyes, SUnCourrierSurEnvoye,
                                        SCourriersSurEnvoyes};

// The counts' summary; with `ALigneJournal`, the second line of a partial
// failure with several failures is the journal's "Certains e-mails..." text.
String ResumeComptes(int32_t S, int32_t F, const TTextesResumeEnvoi& ATextes, bool ALigneJournal) {
  const int32_t T = S + F;
  // Tested before F == 0, which also holds here and would announce that all 0 mails were sent.
  if (T == 0) return LoadResString(SAucunEMailEnvoye);
  if (F == 0) return T == 1 ? LoadResString(ATextes.UnEnvoye) : Format(LoadResString(ATextes.TousEnvoyes), {T});
  if (S == 0) return T == 1 ? LoadResString(SEMailNonEnvoye) : Format(LoadResString(SAucunEMailEnvoyeSur), {T});
  // Partial failure, so S and F are both at least 1. With S = 1 and F = 2 the first line says one
  // mail of 3 was sent and the second that 2 of 3 were not; with S = 2 and F = 1 the singular
  // moves to the second line.
  String texte = S == 1 ? Format(LoadResString(ATextes.UnSurEnvoye), {T})
                        : Format(LoadResString(ATextes.PlusieursSurEnvoyes), {S, T});
  texte += u"\r\n";
  // A single failure has the same wording for the server and for the journal, so ALigneJournal
  // matters only from two failures on.
  if (F == 1)
    texte += Format(LoadResString(SUnCourrierSurNonEnvoye), {T});
  else if (ALigneJournal)
    texte += Format(LoadResString(SCertainsEMailsNonEnvoyes), {F, T});
  else
    texte += Format(LoadResString(SCourriersSurNonEnvoyes), {F, T});
  return texte;
}

String PartieDestinataires(const TypeEnsemble<String>& ADestinataires) {
  // Begins with a line break because the text is appended straight after a summary that has none
  // at its end.
  String texte(u"\r\n");
  if (ADestinataires.Count() == 1) {
    texte += Format(LoadResString(SDestinataireConcerne), {ADestinataires[0]});
    return texte;
  }
  // Reached for several recipients, one per line after a tab, and also for an empty set, which
  // gives the heading with nothing under it.
  texte += LoadResString(SDestinatairesConcernes);
  for (int32_t i = 0; i < ADestinataires.Count(); ++i) {
    texte.append(u"\r\n\t");
    texte += ADestinataires[i];
  }
  return texte;
}

// LireComptes reads these values by position, so a change of order, type or number here must be
// made there too, and data already stored would no longer read.
void EcrireComptes(IFormatter* AFormateur, int32_t ANbSucces, int32_t ANbEchec,
                   const TypeEnsemble<String>& ADestinataires) {
  AFormateur->EcrireInteger(ANbSucces);
  AFormateur->EcrireInteger(ANbEchec);
  AFormateur->EcrireInteger(ADestinataires.Count());
  for (int32_t i = 0; i < ADestinataires.Count(); ++i) AFormateur->EcrireString(ADestinataires[i]);
}

void LireComptes(IFormatter* AFormateur, int32_t& ANbSucces, int32_t& ANbEchec, TypeEnsemble<String>& ADestinataires) {
  ANbSucces = AFormateur->LireInteger();
  ANbEchec = AFormateur->LireInteger();
  const int32_t nombre = AFormateur->LireInteger();
  // A negative count reads nothing; a count beyond the data ends with the stream's error.
  for (int32_t i = 0; i < nombre; ++i) {
    String destinataire;
    AFormateur->LireString(destinataire);
    // Recipients are added to what the set holds, with no clearing first; a freshly made object
    // therefore ends with just those of the stream.
    ADestinataires.Add(destinataire);
  }
}

// A count of the XML form: a decimal integer, never negative.
int32_t LireCompteXml(TDomNoeud ANoeud) {
  const String texte = ANoeud.Texte();
  const int32_t valeur = TexteEnInt32(texte);
  // A negative number is refused with the same exception class as the other conversion errors.
  // DeserialiserDepuisXml does not catch it, so a bad count fails the whole event.
  if (valeur < 0) throw EConvertError(Format(LoadResString(SEntierIncorrect), {texte}));
  return valeur;
}

int32_t LireAttributObligatoire(TDomNoeud ANoeud, StringView ANom) {
  // An absent attribute is an error naming it, and is not taken as 0, which is a value
  // SerialiserDansXml can write.
  if (!ANoeud.AAttribut(ANom)) throw EConvertError(Format(LoadResString(SAttributEvenementAbsent), {ANom}));
  return TexteEnInt32(ANoeud.Attribut(ANom));
}

}  // namespace

// ---------------------------------------------------------------------------
// TResultatEnvoiMailServeur

String TResultatEnvoiMailServeur::GetMessage() {
  String texte = ResumeComptes(FNbSucces, FNbEchec, kTextesServeur, false);
  // The recipients follow only when something failed: 2 successes and no failure give the summary
  // alone, whatever the set holds.
  if (FNbSucces + FNbEchec > 0 && FNbEchec > 0) texte += PartieDestinataires(FDestinataires);
  return texte;
}

void TResultatEnvoiMailServeur::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TResultat::Serialiser(formateur, format);
  EcrireComptes(formateur, FNbSucces, FNbEchec, FDestinataires);
}

void TResultatEnvoiMailServeur::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  // The base part comes first, as in Serialiser; read in another order, the counts would be taken
  // from the base's data.
  TResultat::Deserialiser(formateur, format);
  LireComptes(formateur, FNbSucces, FNbEchec, FDestinataires);
}

// ---------------------------------------------------------------------------
// TResultatEnvoiCourrier

String TResultatEnvoiCourrier::ResumeEnvoi() { return ResumeComptes(FNbSucces, FNbEchec, kTextesJournal, true); }

String TResultatEnvoiCourrier::GetMessage() {
  String texte = ResumeEnvoi();
  if (FNbEchec != 0) texte += PartieDestinataires(FDestinataires);
  return texte;
}

String TResultatEnvoiCourrier::TexteJournalAvecDetails() {
  // The cast chooses which interface base of this object is passed on as the result.
  return TexteResultatAvecDetails(static_cast<IResultatEnvoiCourrierServeur*>(this), false);
}

String TResultatEnvoiCourrier::ResumeHtml() {
  const int32_t T = FNbSucces + FNbEchec;
  String titre, couleur, texte;
  // One failure is enough for the failed title and the red colour, even when the other mails went
  // out: 3 successes and 2 failures show red with "2/5". Unlike ResumeEnvoi, the text stays on one
  // line and does not say how many were sent.
  if (FNbEchec > 0) {
    titre = LoadResString(STitreEnvoiEchoue);
    couleur = u"#FF0000";
    if (FNbSucces > 0)
      texte = Format(LoadResString(SCertainsEMailsNonEnvoyes), {FNbEchec, T});
    else
      texte = T == 1 ? LoadResString(SEMailNonEnvoye) : Format(LoadResString(SAucunEMailEnvoyeSur), {T});
  } else {
    // Nothing sent at all is no failure: the finished sending's title and colour.
    titre = LoadResString(STitreEnvoiTermine);
    couleur = u"#000000";
    if (T == 0)
      texte = LoadResString(SAucunEMailEnvoye);
    else
      texte = T == 1 ? LoadResString(SCourrierEnvoye) : Format(LoadResString(SCourriersEnvoyes), {T});
  }
  // The order of the arguments is that of the model's placeholders: %0 the title, %1 the colour,
  // %2 the text.
  return Format(kModeleResumeHtmlEnvoi, {titre, couleur, texte});
}

void TResultatEnvoiCourrier::SerialiserDansXml(TDomNoeud ANoeudPere) {
  ANoeudPere.SetAttribut(u"genreUtilisateur", IntToStr(FGenreUtilisateur));
  ANoeudPere.SetAttribut(u"identUtilisateur", IntToStr(FIdentUtilisateur));
  TXMLUtils::AjouterNoeudInt(ANoeudPere, u"NbSucces", FNbSucces);
  TXMLUtils::AjouterNoeudInt(ANoeudPere, u"NbEchec", FNbEchec);
  TDomNoeud destinataires = TXMLUtils::AjouterNoeudFils(ANoeudPere, u"Destinataires");
  // GetHexa here and CreateHexa in DeserialiserDepuisXml must stay a pair, or the recipients of
  // stored events are dropped on reading.
  for (int32_t i = 0; i < FDestinataires.Count(); ++i)
    TXMLUtils::AjouterNoeudTexte(destinataires, u"Destinataire", TypeLoginChiffre::Create(FDestinataires[i]).GetHexa());
  TDomNoeud erreurs = TXMLUtils::AjouterNoeudFils(ANoeudPere, u"Erreurs");
  // Only the message of each sub-result is kept. Its class and its own sub-results are not, so it
  // comes back as a plain TErreur.
  for (const RefPtr<IResultat>& r : TResultat::GetResultats()) {
    const String message = r->GetMessage();
    if (!message.empty()) TXMLUtils::AjouterNoeudTexte(erreurs, u"Erreur", message);
  }
}

void TResultatEnvoiCourrier::DeserialiserDepuisXml(TDomNoeud ANoeudPere) {
  // Both attributes are read before the children, so an event without them is refused before any
  // count, recipient or error is touched.
  FGenreUtilisateur = LireAttributObligatoire(ANoeudPere, u"genreUtilisateur");
  FIdentUtilisateur = LireAttributObligatoire(ANoeudPere, u"identUtilisateur");
  // A missing count element leaves the field as it was, 0 in a new object. If one is repeated the
  // last wins, whereas recipients and errors add up.
  for (TDomNoeud enfant = ANoeudPere.PremierEnfant(); enfant; enfant = enfant.Suivant()) {
    if (!enfant.EstElement()) continue;
    const String nom = enfant.Nom();
    if (nom == u"NbSucces") {
      FNbSucces = LireCompteXml(enfant);
    } else if (nom == u"NbEchec") {
      FNbEchec = LireCompteXml(enfant);
    } else if (nom == u"Destinataires") {
      for (TDomNoeud d = enfant.PremierEnfant(); d; d = d.Suivant()) {
        if (!d.EstElement() || !d.NomEst(u"Destinataire")) continue;
        // The try encloses a single recipient, so the others are still read. The failure count is
        // not adjusted and may then exceed the number of recipients.
        try {
          FDestinataires.Add(TypeLoginChiffre::CreateHexa(d.Texte()).GetValeur());
        } catch (const Exception&) {
          // A recipient that does not read is left out.
        }
      }
    } else if (nom == u"Erreurs") {
      for (TDomNoeud e = enfant.PremierEnfant(); e; e = e.Suivant()) {
        if (!e.EstElement() || !e.NomEst(u"Erreur")) continue;
        try {
          const String message = e.Texte();
          // The temporary reference returned by Creer lives until the end of the statement, so the
          // pointer stays valid during the call.
          if (!message.empty()) TResultat::AjouterResultat(TErreur::Creer(message).get());
        } catch (const Exception&) {
          // An error that does not read is left out.
        }
      }
    }
  }
}

void TResultatEnvoiCourrier::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TResultat::Serialiser(formateur, format);
  EcrireComptes(formateur, FNbSucces, FNbEchec, FDestinataires);
}

void TResultatEnvoiCourrier::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TResultat::Deserialiser(formateur, format);
  LireComptes(formateur, FNbSucces, FNbEchec, FDestinataires);
}

void RecenserResultatsEnvoiMailServeur() {
  DeclarerClasseSerialisable<TResultatEnvoiMailServeur>();
  DeclarerClasseSerialisable<TResultatEnvoiCourrier>();
}
