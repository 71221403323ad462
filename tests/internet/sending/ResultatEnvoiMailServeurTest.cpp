// The outcomes of sendings made by the product's server: their texts by
// counts, their binary form through a formatter, and a journal event's XML
// form (recipients never in clear) with its two texts by interface.
#include <gtest/gtest.h>

#include "foundation/texts/Encodages.h"
#include "internet/sending/ResultatEnvoiMailServeur.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/support/TestSupport.h"

namespace {

struct Comptes {
  int32_t S, F;
  std::vector<const char16_t*> Destinataires;
};

template <class T>
RefPtr<T> ResultatDe(const Comptes& c) {
  RefPtr<T> r = New<T>();
  r->SetNbSucces(c.S);
  r->SetNbEchec(c.F);
  for (const char16_t* d : c.Destinataires) r->Destinataires().Add(d);
  return r;
}

void Recenser() {
  RecenserSerialisation();
  RecenserResultatsEnvoiMailServeur();
}

}  // namespace

TEST(ResultatEnvoiMailServeur, TheMessageByCounts) {
  struct Cas {
    Comptes C;
    const char* Message;
  };
  const Cas cas[] = {
      {{0, 0, {}}, "Aucun e-mail n'a été envoyé"},
      {{1, 0, {}}, "Le courrier électronique a été envoyé au serveur avec succès."},
      {{4, 0, {}}, "Les 4 courriers électroniques ont été envoyés au serveur avec succès."},
      {{0, 1, {u"a@b.fr"}}, "L'e-mail n'a pas pu être envoyé.\r\nLe destinataire concerné est a@b.fr."},
      {{0, 3, {u"a@b.fr", u"c@b.fr"}},
       "Aucun e-mail n'a été envoyé (0/3).\r\nLes destinataires concernés sont :\r\n\ta@b.fr\r\n\tc@b.fr"},
      {{2, 1, {u"x@b.fr"}},
       "2 courriers électroniques sur 3 ont été envoyés au serveur avec succès.\r\n"
       "Un courrier électronique sur 3 n'a pas pu être envoyé.\r\nLe destinataire concerné est x@b.fr."},
      {{1, 2, {}},
       "Un courrier électronique sur 3 a été envoyé au serveur avec succès.\r\n"
       "2 courriers électroniques sur 3 n'ont pas pu être envoyés.\r\nLes destinataires concernés sont :"},
  };
  for (const Cas& c : cas) {
    RefPtr<TResultatEnvoiMailServeur> r = ResultatDe<TResultatEnvoiMailServeur>(c.C);
    EXPECT_EQ(ToUtf8(r->GetMessage()), c.Message) << c.C.S << "/" << c.C.F;
    EXPECT_EQ(r->EstErreur(), c.C.F != 0);
  }
}

TEST(ResultatEnvoiCourrier, SummariesByCounts) {
  struct Cas {
    Comptes C;
    const char* Resume;
    const char* Message;
    const char* Html;
  };
  const Cas cas[] = {
      {{0, 0, {}}, "Aucun e-mail n'a été envoyé", "Aucun e-mail n'a été envoyé",
       "<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi est terminé</span><br/>"
       "<span style=\"color: #000000;\">Aucun e-mail n'a été envoyé</span></p>"},
      {{1, 0, {}}, "Le courrier électronique a été envoyé avec succès.",
       "Le courrier électronique a été envoyé avec succès.",
       "<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi est terminé</span><br/>"
       "<span style=\"color: #000000;\">Le courrier électronique a été envoyé avec succès.</span></p>"},
      {{5, 0, {}}, "Les 5 courriers électroniques ont été envoyés avec succès.",
       "Les 5 courriers électroniques ont été envoyés avec succès.",
       "<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi est terminé</span><br/>"
       "<span style=\"color: #000000;\">Les 5 courriers électroniques ont été envoyés avec succès.</span></p>"},
      {{2, 1, {u"x@b.fr"}},
       "2 courriers électroniques sur 3 ont été envoyés avec succès.\r\n"
       "Un courrier électronique sur 3 n'a pas pu être envoyé.",
       "2 courriers électroniques sur 3 ont été envoyés avec succès.\r\n"
       "Un courrier électronique sur 3 n'a pas pu être envoyé.\r\nLe destinataire concerné est x@b.fr.",
       "<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi a échoué</span><br/>"
       "<span style=\"color: #FF0000;\">Certains e-mails n'ont pas été envoyés : 1/3.</span></p>"},
      {{1, 3, {u"x@b.fr", u"y@b.fr"}},
       "Un courrier électronique sur 4 a été envoyé avec succès.\r\nCertains e-mails n'ont pas été envoyés : 3/4.",
       "Un courrier électronique sur 4 a été envoyé avec succès.\r\nCertains e-mails n'ont pas été envoyés : 3/4."
       "\r\nLes destinataires concernés sont :\r\n\tx@b.fr\r\n\ty@b.fr",
       "<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi a échoué</span><br/>"
       "<span style=\"color: #FF0000;\">Certains e-mails n'ont pas été envoyés : 3/4.</span></p>"},
      {{0, 1, {u"x@b.fr"}}, "L'e-mail n'a pas pu être envoyé.",
       "L'e-mail n'a pas pu être envoyé.\r\nLe destinataire concerné est x@b.fr.",
       "<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi a échoué</span><br/>"
       "<span style=\"color: #FF0000;\">L'e-mail n'a pas pu être envoyé.</span></p>"},
      {{0, 2, {}}, "Aucun e-mail n'a été envoyé (0/2).", "Aucun e-mail n'a été envoyé (0/2).\r\n"
       "Les destinataires concernés sont :",
       "<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi a échoué</span><br/>"
       "<span style=\"color: #FF0000;\">Aucun e-mail n'a été envoyé (0/2).</span></p>"},
  };
  for (const Cas& c : cas) {
    RefPtr<TResultatEnvoiCourrier> r = ResultatDe<TResultatEnvoiCourrier>(c.C);
    EXPECT_EQ(ToUtf8(r->ResumeEnvoi()), c.Resume) << c.C.S << "/" << c.C.F;
    EXPECT_EQ(ToUtf8(r->GetMessage()), c.Message) << c.C.S << "/" << c.C.F;
    EXPECT_EQ(ToUtf8(r->ResumeHtml()), c.Html) << c.C.S << "/" << c.C.F;
    EXPECT_EQ(r->EstErreur(), c.C.F != 0);
  }
}

TEST(ResultatEnvoiCourrier, TheJournalEventInXmlAndItsTwoTexts) {
  Recenser();
  RefPtr<TResultatEnvoiCourrier> r = ResultatDe<TResultatEnvoiCourrier>({2, 1, {u"zoé <zoe@b.fr>", u"a@b.fr"}});
  r->SetGenreUtilisateur(3);
  r->SetIdentUtilisateur(-42);
  r->AjouterResultat(TErreur::Creer(u"550 Boîte inconnue").get());
  r->AjouterResultat(TErreur::Creer(u"").get());  // no message: not written

  TDomDocument doc;
  TDomNoeud evenement = doc.CreerElement(u"Evenement");
  doc.SetRacine(evenement);
  RefPtr<IFSSerialisableXml> xml = QueryRef<IFSSerialisableXml>(r->InterfaceDeBase());
  ASSERT_TRUE(xml);
  xml->SerialiserDansXml(evenement);
  const std::string texte = ToUtf8(doc.Xml());
  EXPECT_EQ(texte.find("zoe"), std::string::npos) << texte;  // recipients never in clear
  EXPECT_NE(texte.find("genreUtilisateur=\"3\""), std::string::npos);
  EXPECT_NE(texte.find("<NbSucces>2</NbSucces>"), std::string::npos);
  EXPECT_NE(texte.find("<Erreur>550 Boîte inconnue</Erreur>"), std::string::npos);

  // Read back, with the children in another order and an unknown one.
  TDomNoeud nbEchec = evenement.SelectionnerNoeud(u"NbEchec");
  evenement.RetirerEnfant(nbEchec);
  evenement.InsererAvant(nbEchec, evenement.PremierEnfant());
  evenement.AjouterEnfant(doc.CreerElement(u"Inconnu"));
  evenement.SelectionnerNoeud(u"Erreurs").AjouterEnfant(doc.CreerElement(u"Erreur"));  // empty: skipped
  TDomNoeud mauvais = doc.CreerElement(u"Destinataire");
  mauvais.AjouterEnfant(doc.CreerTexte(u"ZZ"));
  evenement.SelectionnerNoeud(u"Destinataires").AjouterEnfant(mauvais);  // does not read: skipped
  RefPtr<TResultatEnvoiCourrier> lu = New<TResultatEnvoiCourrier>();
  lu->DeserialiserDepuisXml(evenement);
  EXPECT_EQ(lu->GenreUtilisateur(), 3);
  EXPECT_EQ(lu->IdentUtilisateur(), -42);
  EXPECT_EQ(lu->NbSucces(), 2);
  EXPECT_EQ(lu->NbEchec(), 1);
  ASSERT_EQ(lu->Destinataires().Count(), 2);
  EXPECT_EQ(lu->Destinataires()[0], u"a@b.fr");
  EXPECT_EQ(lu->Destinataires()[1], u"zoé <zoe@b.fr>");
  ASSERT_EQ(lu->NombreResultats(), 1);
  EXPECT_EQ(lu->GetResultats()[0]->GetMessage(), u"550 Boîte inconnue");

  // Through IEvenementEnvoiCourrier the journal text is the message; through
  // IEvenementJournal it carries the details.
  RefPtr<IEvenementEnvoiCourrier> envoi = QueryRef<IEvenementEnvoiCourrier>(lu->InterfaceDeBase());
  RefPtr<IEvenementJournal> journal = QueryRef<IEvenementJournal>(lu->InterfaceDeBase());
  ASSERT_TRUE(envoi && journal);
  EXPECT_EQ(envoi->TexteJournal(), lu->GetMessage());
  EXPECT_EQ(journal->TexteJournal(), TexteResultatAvecDetails(static_cast<IResultatEnvoiCourrierServeur*>(lu.get()), false));
  EXPECT_NE(journal->TexteJournal().find(u"Détail :"), String::npos);
  EXPECT_EQ(envoi->ResumeEnvoi(), lu->ResumeEnvoi());
  RefPtr<IResultatEnvoiCourrierServeur> serveur = QueryRef<IResultatEnvoiCourrierServeur>(lu->InterfaceDeBase());
  ASSERT_TRUE(serveur);
  EXPECT_EQ(serveur->ResumeHtml(), lu->ResumeHtml());

  // The user's kind and identifier are required.
  evenement.SupprimerAttribut(u"identUtilisateur");
  EXPECT_EQ(nvtest::MessageLeve([&] { New<TResultatEnvoiCourrier>()->DeserialiserDepuisXml(evenement); }),
            u"L'attribut \"identUtilisateur\" de l'événement est absent.");
}

TEST(ResultatEnvoiMailServeur, BothResultsCrossAFormatterWithTheirCountsRecipientsAndErrors) {
  Recenser();
  RefPtr<TResultatEnvoiMailServeur> serveur = ResultatDe<TResultatEnvoiMailServeur>({3, 2, {u"b@x.fr", u"a@x.fr"}});
  serveur->AjouterResultat(TErreur::Creer(u"refus").get());
  RefPtr<TResultatEnvoiCourrier> courrier = ResultatDe<TResultatEnvoiCourrier>({1, 1, {u"c@x.fr"}});
  courrier->SetGenreUtilisateur(7);
  for (IResultat* r : {static_cast<IResultat*>(serveur.get()), static_cast<IResultat*>(
                                                                    static_cast<IResultatEnvoiCourrierServeur*>(courrier.get()))}) {
    TFluxMemoire flux;
    {
      TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
      f.EcrireObjetInterface(r, nullptr);
    }
    TFluxMemoire lecture(flux.Octets());
    TBinaryFormatter f(TEncoding::UTF8(), &lecture, false);
    RefPtr<IResultat> lu = QueryRef<IResultat>(f.LireObjetInterface(nullptr));
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->GetMessage(), r->GetMessage());
    EXPECT_EQ(lu->EstErreur(), r->EstErreur());
    EXPECT_EQ(lu->NombreResultats(), r->NombreResultats());
    EXPECT_EQ(lecture.Restant(), 0);
  }
  // The user's kind is not in the binary form.
  TFluxMemoire flux;
  {
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    f.EcrireObjetInterface(static_cast<IResultatEnvoiCourrierServeur*>(courrier.get()), nullptr);
  }
  TFluxMemoire lecture(flux.Octets());
  TBinaryFormatter f(TEncoding::UTF8(), &lecture, false);
  RefPtr<IInterface> objet = f.LireObjetInterface(nullptr);
  auto* lu = dynamic_cast<TResultatEnvoiCourrier*>(objet.get());
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->GenreUtilisateur(), 0);
  EXPECT_EQ(lu->NbEchec(), 1);
}
