// The rules viewer's text and the selection of its lines, without a window.
#include <gtest/gtest.h>

#include "dialogs/passwords/ViewerContraintesMDP.h"
#include "platform/core/Strings.h"

namespace {

// Builds an option set from a braced list, so that each case in the tables below fits in one
// expression. An empty list gives an empty set.
TypeOptionsGenerationMotDePasse OptionsContraintes(std::initializer_list<TypeOptionGenerationMotDePasse> AOptions) {
  TypeOptionsGenerationMotDePasse o;
  for (auto v : AOptions) o.Include(v);
  return o;
}

}  // namespace

TEST(ContraintesMDP, TexteSansCochesPuisAvecCoches) {
  // The bool tells whether the rule is met. One line is true and the other false, so the second
  // call below has to produce both pictures.
  const TLignesAAfficher lignes{{TLigneAAfficher::Taille, true}, {TLigneAAfficher::Special, false}};
  // With false as last argument the bools have no effect: both rows get the same empty 22px cell.
  // The comparison is exact, down to the space and the line break inside the special-character
  // sentence.
  EXPECT_EQ(TexteContraintesMDP(10, lignes, false),
            u"<div>Le mot de passe doit :</div><table>"
            u"<tr><td style=\"width: 22px;\"></td><td>contenir au moins 10 caractères</td></tr>"
            u"<tr><td style=\"width: 22px;\"></td><td>contenir au moins un caractère spécial \r\n"
            u"(ni lettre, ni chiffre)</td></tr></table>");
  // The same lines with 12 and true: the length in the sentence follows the first argument, a met
  // rule gets CocheVerte and an unmet one CocheCroixRouge.
  EXPECT_EQ(TexteContraintesMDP(12, lignes, true),
            u"<div>Le mot de passe doit :</div><table>"
            u"<tr><td style=\"vertical-align: top;\"><img style=\"margin-left: 3px; margin-right: 3px;\" "
            u"resourceid=\"CocheVerte\"/></td><td>contenir au moins 12 caractères</td></tr>"
            u"<tr><td style=\"vertical-align: top;\"><img style=\"margin-left: 3px; margin-right: 3px;\" "
            u"resourceid=\"CocheCroixRouge\"/></td><td>contenir au moins un caractère spécial \r\n"
            u"(ni lettre, ni chiffre)</td></tr></table>");
}

TEST(ContraintesMDP, LignesSelonLesRegles) {
  struct Cas {
    int32_t taille;
    TypeOptionsGenerationMotDePasse options;
    // The first flag adds the Login line and the second the NouveauMDP line, whatever the options
    // hold.
    bool interdites, identique;
    std::vector<TLigneAAfficher> attendues;
  };
  using L = TLigneAAfficher;
  // A length of 0 without options draws no line at all. In the last case the letter option is
  // given before the digit one, yet Chiffre is expected before Lettre: the order comes from the
  // map's keys, not from the options.
  const Cas cas[] = {
      {0, {}, false, false, {}},
      {8, OptionsContraintes({OGMDP_AvecAuMoinsUneLettre}), false, false, {L::Taille, L::Lettre}},
      // The identifier option alone draws no line: only forbidden strings do.
      {10, OptionsContraintes({OGMDP_AvecControleIdentifiantDifferent, OGMDP_AvecAuMoinsUnChiffre}), false, false,
       {L::Taille, L::Chiffre}},
      {12,
       OptionsContraintes({OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial,
                           OGMDP_AvecMelangeMinusculeMajuscule}),
       true, true, {L::Taille, L::Chiffre, L::Lettre, L::Special, L::MajMin, L::Login, L::NouveauMDP}},
  };
  for (const Cas& c : cas) {
    const TLignesAAfficher lignes = LignesContraintesMDP(c.taille, c.options, c.interdites, c.identique);
    std::vector<TLigneAAfficher> obtenues;
    for (const auto& [ligne, respectee] : lignes) {
      obtenues.push_back(ligne);
      // Nothing has been verified at this stage, so a line starts out as met.
      EXPECT_TRUE(respectee);
    }
    // The length names the failing case, which works because the four cases use different lengths.
    EXPECT_EQ(obtenues, c.attendues) << c.taille;
  }
}

TEST(ContraintesMDP, VerificationMarqueChaqueRegle) {
  const auto toutes = OptionsContraintes({OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                          OGMDP_AvecAuMoinsUnCaractereSpecial, OGMDP_AvecMelangeMinusculeMajuscule,
                                          OGMDP_AvecControleIdentifiantDifferent});
  struct Cas {
    const char16_t* mdp;
    std::vector<String> interdites;
    bool valide;
    std::map<TLigneAAfficher, bool> attendu;
  };
  using L = TLigneAAfficher;
  // The minimum is 12. "abc" has 3 characters and no capital, so only the letter rule holds.
  // "Soleil-2024x" has exactly 12 and meets them all, while the twelve digits miss the letter,
  // special and mixed-case rules.
  const Cas cas[] = {
      {u"abc", {}, false,
       {{L::Taille, false}, {L::Chiffre, false}, {L::Lettre, true}, {L::Special, false}, {L::MajMin, false}}},
      {u"Soleil-2024x", {}, true,
       {{L::Taille, true}, {L::Chiffre, true}, {L::Lettre, true}, {L::Special, true}, {L::MajMin, true}}},
      {u"123456789012", {}, false,
       {{L::Taille, true}, {L::Chiffre, true}, {L::Lettre, false}, {L::Special, false}, {L::MajMin, false}}},
      // A forbidden string shows the identity line, crossed when the password equals it.
      {u"Dupont-Marc1", {u"dupont-marc1"}, false,
       {{L::Taille, true}, {L::Chiffre, true}, {L::Lettre, true}, {L::Special, true}, {L::MajMin, true},
        {L::Login, false}}},
      {u"Soleil-2024x", {u"dupont"}, true,
       {{L::Taille, true}, {L::Chiffre, true}, {L::Lettre, true}, {L::Special, true}, {L::MajMin, true},
        {L::Login, true}}},
  };
  for (const Cas& c : cas) {
    // The verification gives the verdict for each rule, and LignesContraintesMDPVerifiees then
    // turns that result into lines. Both calls must receive the same length and options.
    const TypeVerificationMDP v = VerifierMotDePasseDetaille(12, toutes, c.mdp, c.interdites, false, false);
    EXPECT_EQ(v.Valide, c.valide) << ToUtf8(c.mdp);
    const TLignesAAfficher lignes =
        LignesContraintesMDPVerifiees(12, toutes, !c.interdites.empty(), false, false, v);
    // Whole maps are compared, so a superfluous or missing line fails as much as a wrong mark. The
    // Login line must therefore be absent when no string is forbidden.
    EXPECT_EQ(lignes, c.attendu) << ToUtf8(c.mdp);
  }
  // The current-password rule.
  const TypeVerificationMDP v = VerifierMotDePasseDetaille(8, {}, u"Identique1", {}, true, true);
  // "Identique1" has 10 characters for a minimum of 8 and no option is set, so only the match with
  // the current password can make it invalid.
  EXPECT_FALSE(v.Valide);
  EXPECT_EQ(LignesContraintesMDPVerifiees(8, {}, false, true, true, v),
            (TLignesAAfficher{{L::Taille, true}, {L::NouveauMDP, false}}));
}
