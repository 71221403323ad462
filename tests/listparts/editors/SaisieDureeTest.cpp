// The duration, time-of-day and TCP-port in-place editors on real offscreen
// windows, typed into inside their local loop: the shapes of a time, the
// range messages, the empty and undefined durations, the clamped bounds, the
// cancelled edit that leaves the value alone, the port's service mode, its
// reserved and forbidden ports.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "foundation/texts/Times.h"
#include "listparts/editors/SaisieDuree.h"
#include "platform/core/Format.h"
#include "tests/listparts/editors/EditeursEssai.h"

using namespace essai_editeurs;

namespace {

// Types the text over the selected initial text, then the key.
void RemplacerEtValider(const std::u16string& texte, int touche = Qt::Key_Return) {
  // Selecting and deleting first matters when the text is empty: typing an empty string sends no
  // character, so without Delete the initial text would still be there when the key validates.
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  essai_forms::Touche(Qt::Key_Delete);
  essai_forms::Taper(texte);
  essai_forms::Touche(touche);
}

// Times are fractions of a day, so the factor is 24 * 60 = 1440. Rounding, not truncating, keeps
// 8h30 at 510 even if the product lands a hair below it.
int MinutesDe(double d) { return static_cast<int>(std::lround(d * 1440.0)); }

}  // namespace

TEST(EditeurHeure, LesFormesDUneHeureSeLisent) {
  struct Cas {
    const char16_t* tape;
    int minutes;
  };
  // Without a separator the last two digits are the minutes: "830" and "0830" give 8 * 60 + 30 =
  // 510. A lone "8" is a number of hours, 480 minutes, and 23h59 is the last minute of the day,
  // 1439.
  const Cas cas[] = {{u"8h30", 510}, {u"8:30", 510}, {u"0830", 510}, {u"830", 510}, {u"8", 480}, {u"23h59", 1439}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.tape));
    FicheEditeurs f;
    MessagesEnregistres messages;
    ActeurEditeur acteur;
    String montre;
    acteur.Puis([&] {
      montre = EditeurOuvert()->Text();
      RemplacerEtValider(c.tape);
    });
    // Ten o'clock is 600 minutes, a result no case expects, so a value left unwritten fails. The
    // text "ancien" plays the same part for the string that comes back.
    double heure = 10.0 / 24.0;
    String texte = u"ancien";
    TypeToucheDeValidation touche = tvAucune;
    EXPECT_TRUE(SaisirHeureSurControle(f.panneau, touche, heure, texte));
    // What the editor shows is built from the number, not from the string passed in: "ancien" does
    // not appear.
    EXPECT_EQ(montre, TCustomTime::FormatHeure(10.0 / 24.0));
    EXPECT_EQ(MinutesDe(heure), c.minutes);
    EXPECT_EQ(texte, TCustomTime::FormatHeure(heure));
    EXPECT_EQ(touche, tvRetour);
    EXPECT_TRUE(messages.Notes().empty());
  }
}

TEST(EditeurHeure, VingtQuatreHeuresDonneLeMessageDePlageEtLaSaisieContinue) {
  FicheEditeurs f;
  MessagesEnregistres messages;
  ActeurEditeur acteur;
  String apres;
  // 24:00 is 1440 minutes. It is refused even though the message names that very bound, so the
  // upper limit is exclusive here. The refused Return keeps the loop running, which is what lets
  // the second step play in the same call.
  acteur.Puis([&] { RemplacerEtValider(u"24:00"); });
  acteur.Puis([&] {
    apres = EditeurOuvert()->Text();
    RemplacerEtValider(u"7h15", Qt::Key_Tab);
  });
  double heure = 9.0 / 24.0;
  String texte;
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_TRUE(SaisirHeureSurControle(f.panneau, touche, heure, texte));
  // An ASSERT, because the lines below index the first note and must not run on an empty list.
  ASSERT_EQ(messages.Notes().size(), 1u);
  EXPECT_EQ(messages.Notes()[0].texte, Format(u"L'heure doit être comprise entre %s et %s",
                                              TCustomTime::MinuteToString(0), TCustomTime::MinuteToString(1440)));
  EXPECT_EQ(messages.Notes()[0].titre, u"");
  EXPECT_EQ(messages.Notes()[0].genre, 0);
  EXPECT_EQ(apres, TCustomTime::FormatHeure(9.0 / 24.0)) << "le texte initial revient";
  EXPECT_EQ(MinutesDe(heure), 7 * 60 + 15);
  EXPECT_EQ(touche, tvTabulationAvant);
}

TEST(EditeurHeure, UnTexteSansChiffreDonneLeMessageDeFormat) {
  FicheEditeurs f;
  MessagesEnregistres messages;
  ActeurEditeur acteur;
  acteur.Puis([&] { RemplacerEtValider(u"midi"); });
  // After the refused text the editor is still open; Escape ends the loop so that the call
  // returns.
  acteur.Puis([&] { essai_forms::Touche(Qt::Key_Escape); });
  // A quarter of a day is exact in binary, so the untouched value can be compared with strict
  // equality below.
  double heure = 0.25;
  String texte;
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_FALSE(SaisirHeureSurControle(f.panneau, touche, heure, texte));
  ASSERT_EQ(messages.Notes().size(), 1u);
  EXPECT_EQ(messages.Notes()[0].texte, u"La valeur saisie n'a pas le format attendu");
  // A cancelled edit leaves the caller's value alone.
  EXPECT_EQ(heure, 0.25);
  // The string is written even though the edit is cancelled: it started empty and comes back as
  // the formatted initial time.
  EXPECT_EQ(texte, TCustomTime::FormatHeure(0.25));
}

TEST(EditeurDuree, LeTexteVideDonneLaDureeIndefinieOuZero) {
  struct Cas {
    TypeOptionsSaisieDuree options;
    uint64_t bits;
  };
  // The same empty text has two meanings, chosen by the option: a NaN with one precise bit
  // pattern, or plain zero.
  const Cas cas[] = {{TypeOptionsSaisieDuree{SD_AutoriserValeurIndefinie}, 0xFFF8000000000000ull},
                     {TypeOptionsSaisieDuree{SD_AutoriserValeurVide}, std::bit_cast<uint64_t>(0.0)}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.options.Bits);
    FicheEditeurs f;
    ActeurEditeur acteur;
    acteur.Puis([&] { RemplacerEtValider(u""); });
    // Two hours at the start, so neither expected result can come from a value left alone.
    double duree = 2.0 / 24.0;
    TypeToucheDeValidation touche = tvAucune;
    EXPECT_TRUE(SaisirDureeSurRect(f.panneau, f.panneau->GetTextRect(), 0.0, 10.0, 0.0, touche, duree, c.options));
    // Compared as bits because a NaN is not equal to itself; EXPECT_EQ on the doubles would fail
    // even with the right result.
    EXPECT_EQ(std::bit_cast<uint64_t>(duree), c.bits);
  }
  // Recognition goes by the exact bits, not by "is a NaN": the second pattern differs from the
  // undefined duration by its sign bit alone, and is rejected.
  EXPECT_TRUE(EstDureeIndefinie(DureeIndefinie()));
  EXPECT_FALSE(EstDureeIndefinie(std::bit_cast<double>(0x7FF8000000000000ull))) << "un autre NaN n'est pas la durée indéfinie";
}

TEST(EditeurDuree, LaDureeIndefinieSeMontreVide) {
  FicheEditeurs f;
  ActeurEditeur acteur;
  // The question mark proves that the step really read the editor; an empty starting value would
  // match the expected text without it.
  String montre = u"?";
  acteur.Puis([&] {
    montre = EditeurOuvert()->Text();
    essai_forms::Taper(u"1h45");
    essai_forms::Touche(Qt::Key_Return);
  });
  double duree = DureeIndefinie();
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_TRUE(SaisirDureeSurRect(f.panneau, f.panneau->GetTextRect(), 0.0, 10.0, 0.0, touche, duree,
                                 TypeOptionsSaisieDuree{SD_AutoriserValeurIndefinie}));
  EXPECT_EQ(montre, u"");
  EXPECT_EQ(MinutesDe(duree), 105);
}

TEST(EditeurDuree, LesBornesAuDelaDeVingtMilleJoursSontRamenees) {
  FicheEditeurs f;
  MessagesEnregistres messages;
  ActeurEditeur acteur;
  // 20000 days are 480000 hours.
  acteur.Puis([&] { RemplacerEtValider(u"480001h00"); });
  // One hour under the clamped limit, where the first step was one hour over it: the pair frames
  // the bound at 480000 hours.
  acteur.Puis([&] { RemplacerEtValider(u"479999h00"); });
  double duree = 1.0;
  TypeToucheDeValidation touche = tvAucune;
  // The caller asks for a thousand million days either way; the editor works with plus or minus
  // 20000 days, and the message must quote those reduced bounds, 20000 * 1440 = 28800000 minutes.
  EXPECT_TRUE(
      SaisirDureeSurRect(f.panneau, f.panneau->GetTextRect(), -1e9, 1e9, 0.0, touche, duree, TypeOptionsSaisieDuree{}));
  ASSERT_EQ(messages.Notes().size(), 1u);
  EXPECT_EQ(messages.Notes()[0].texte,
            Format(u"La durée doit être comprise entre %s et %s.", TCustomTime::MinuteToString(-20000 * 1440),
                   TCustomTime::MinuteToString(20000 * 1440)));
  EXPECT_EQ(MinutesDe(duree), 479999 * 60);
}

TEST(EditeurDuree, EchapLaisseLaValeurEtRendLaToucheNotee) {
  FicheEditeurs f;
  ActeurEditeur acteur;
  acteur.Puis([&] {
    essai_forms::Taper(u"3h");
    essai_forms::Touche(Qt::Key_Escape);
  });
  double duree = 0.5;
  // Any key other than tvAucune would do at the start: it shows that a cancelled edit resets the
  // reported key instead of leaving it as it was.
  TypeToucheDeValidation touche = tvFin;
  EXPECT_FALSE(SaisirDureeSurRect(f.panneau, f.panneau->GetTextRect(), 0.0, 2.0, 0.0, touche, duree,
                                  TypeOptionsSaisieDuree{SD_AutoriserValeurIndefinie}));
  EXPECT_EQ(duree, 0.5);
  EXPECT_EQ(touche, tvAucune);
}

TEST(EditeurDuree, EnCentiemesEtSequencesLeTexteEstDecimal) {
  struct Cas {
    TypeOptionsSaisieDuree options;
    const char16_t* tape;
    int minutes;
  };
  // A sequence of 20 minutes.
  const double sequence = 20.0 / 1440.0;
  // Hundredths read "1,5" as an hour and a half, 90 minutes. Sequences multiply: 3 * 20 = 60
  // minutes. With both options the x and the h are dropped while typing, leaving "2,5", and hours
  // win: 150 minutes, where 2.5 sequences would give 50.
  const Cas cas[] = {{TypeOptionsSaisieDuree{SD_EnCentieme}, u"1,5", 90},
                     {TypeOptionsSaisieDuree{SD_EnSequence}, u"3", 60},
                     // Both: only digits, separators and signs get typed; the text reads as decimal hours.
                     {TypeOptionsSaisieDuree{SD_EnCentieme, SD_EnSequence}, u"2x,5h", 150}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.options.Bits);
    FicheEditeurs f;
    ActeurEditeur acteur;
    acteur.Puis([&] { RemplacerEtValider(c.tape); });
    double duree = 0;
    TypeToucheDeValidation touche = tvAucune;
    EXPECT_TRUE(SaisirDureeSurRect(f.panneau, f.panneau->GetTextRect(), 0.0, 2.0, sequence, touche, duree,
                                   c.options));
    EXPECT_EQ(MinutesDe(duree), c.minutes);
  }
}

TEST(EditeurDuree, RefuseeQuandUneSaisieEstOuverte) {
  FicheEditeurs f;
  ActeurEditeur acteur;
  // Both flags start at the failing value, so a step that did not run cannot pass for a success.
  bool seconde = true;
  bool ouverte = true;
  acteur.Puis([&] {
    essai_forms::Taper(u"modifié");
    double d = 0.1;
    TypeToucheDeValidation t = tvAucune;
    seconde = SaisirDureeSurRect(f.panneau, f.panneau->GetTextRect(), 0.0, 1.0, 0.0, t, d, TypeOptionsSaisieDuree{});
    // The first editor is itself a child of the panel, so one control is normal and a second one
    // would make two. It is counted inside the step, while the outer call has not yet returned.
    ouverte = f.panneau->ControlCount() > 1;
  });
  String texte;
  TypeToucheDeValidation touche = tvAucune;
  // The open edit is closed as validated: its typed text comes back.
  EXPECT_TRUE(SaisirTexteSurControle(f.panneau, 40, true, false, nullptr, touche, texte));
  EXPECT_EQ(texte, u"modifié");
  EXPECT_FALSE(seconde);
  EXPECT_FALSE(ouverte) << "aucun second éditeur n'est montré";
}

TEST(EditeurPort, LesVerdictsDuPort) {
  struct Cas {
    const char* nom;
    bool service;
    const char16_t* tape;
    std::vector<uint16_t> utilises;
    bool resultat;
    uint16_t port;
    String message;
  };
  // A port in the used list makes the call fail, whereas a reserved one such as 80 gives a warning
  // and still succeeds. Both rules hold in service mode and in number mode.
  const Cas cas[] = {
      {"service, blancs ôtés", true, u"80 80", {}, true, 8080, u""},
      {"service, port utilisé", true, u"8080", {8080}, false, 8080,
       u"Le port 8080 n'est pas autorisé dans ce contexte"},
      {"nombre, port utilisé", false, u"8081", {8081, 9000}, false, 8081,
       u"Le port 8081 n'est pas autorisé dans ce contexte"},
      {"nombre, port réservé", false, u"80", {}, true, 80,
       u"80 est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité avec "
       u"d'autres applications."},
      {"service, port réservé", true, u"80", {}, true, 80,
       u"80 est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité avec "
       u"d'autres applications."},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FicheEditeurs f;
    MessagesEnregistres messages;
    ActeurEditeur acteur;
    acteur.Puis([&] { RemplacerEtValider(c.tape); });
    uint16_t port = 1234;
    TypeToucheDeValidation touche = tvAucune;
    EXPECT_EQ(SaisirPortTCP(port, f.panneau, f.panneau->GetTextRect(), touche, c.service, false, true, false,
                            c.utilises),
              c.resultat);
    // The port is written even when it is refused: the used 8080 comes back with a false result,
    // not the initial 1234. A caller has to test the result before using the port.
    EXPECT_EQ(port, c.port);
    if (c.message.empty()) {
      EXPECT_TRUE(messages.Notes().empty());
    } else {
      ASSERT_EQ(messages.Notes().size(), 1u);
      EXPECT_EQ(messages.Notes()[0].texte, c.message);
      EXPECT_EQ(messages.Notes()[0].titre, u"");
    }
  }
}

// Zero lies outside 1 to 65535 but is shown as it is. Validating it unchanged goes through the
// range check, so the message appears and the editor stays open until the Escape of the second
// step.
TEST(EditeurPort, EnNombreLeZeroInitialSeMontreEtDonneLeMessageDePlage) {
  FicheEditeurs f;
  MessagesEnregistres messages;
  ActeurEditeur acteur;
  String montre;
  acteur.Puis([&] {
    montre = EditeurOuvert()->Text();
    essai_forms::Touche(Qt::Key_Return);
  });
  acteur.Puis([&] { essai_forms::Touche(Qt::Key_Escape); });
  uint16_t port = 0;
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_FALSE(SaisirPortTCP(port, f.panneau, f.panneau->GetTextRect(), touche, false, false, true, false, {}));
  EXPECT_EQ(montre, u"0");
  ASSERT_EQ(messages.Notes().size(), 1u);
  EXPECT_EQ(messages.Notes()[0].texte, u"Le nombre saisi doit être compris entre 1 et 65535.");
  EXPECT_EQ(port, 0);
}

TEST(EditeurPort, VerifierSansSaisie) {
  MessagesEnregistres messages;
  EXPECT_FALSE(VerifierPortTCP(0, false, true, {}));
  EXPECT_TRUE(VerifierPortTCP(443, true, true, {}));
  EXPECT_TRUE(VerifierPortTCP(8443, false, true, {}));
  // One note for three calls: it belongs to port 0, so the two accepted ports, 443 and 8443, were
  // silent.
  ASSERT_EQ(messages.Notes().size(), 1u) << "le port réservé sans avertissement et le port libre ne disent rien";
  EXPECT_EQ(messages.Notes()[0].texte, u"0 n'est pas un numéro de port valide.");
}
