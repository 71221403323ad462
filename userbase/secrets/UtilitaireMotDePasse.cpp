/*
 * Turns the password options of a base into required character kinds, has the codec check a
 * password against them, and offers that check in two forms. One reports each broken rule through
 * out values, for a caller that explains them; the other throws a single exception. The policy
 * functions at the end work on lengths and options alone, without a password.
 */
#include "userbase/secrets/UtilitaireMotDePasse.h"

#include "communication/security/Codage.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "platform/core/Exception.h"

bool TUtilitaireMotDePasse::VerifContrainte(int32_t ATailleMinMotDePasse,
                                            TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse,
                                            StringView AMotDePasse, const std::vector<String>& AChainesInterdites,
                                            bool AInterdireMDPIdentique, bool AMotDePasseIdentique,
                                            bool& AErrTypesManquants, bool& AErrTropCourt, bool& AErrRepetitions,
                                            bool& AErrChaines) {
  // Options become character kinds here; mixed case needs two of them. Letter plus mixed case, for
  // example, gives tcLet, tcMin and tcMaj. Options not tested below add no kind.
  TypesPwdChar obligatoires;
  if (AOptionsGenerationMotDePasse.Contains(OGMDP_AvecAuMoinsUneLettre)) obligatoires.Include(tcLet);
  if (AOptionsGenerationMotDePasse.Contains(OGMDP_AvecAuMoinsUnChiffre)) obligatoires.Include(tcNum);
  if (AOptionsGenerationMotDePasse.Contains(OGMDP_AvecAuMoinsUnCaractereSpecial)) obligatoires.Include(tcSpe);
  if (AOptionsGenerationMotDePasse.Contains(OGMDP_AvecMelangeMinusculeMajuscule)) {
    obligatoires.Include(tcMin);
    obligatoires.Include(tcMaj);
  }
  // The forbidden texts as a set: each is tried once.
  TypeEnsemble<String> interdites;
  for (const String& s : AChainesInterdites) interdites.Add(s);
  std::vector<String> listeInterdites;
  for (int32_t i = 0; i < interdites.Count(); ++i) listeInterdites.push_back(interdites[i]);

  TypesPwdChar manquants;
  const bool accepte = TCustomCodage::VerifierString(AMotDePasse, ATailleMinMotDePasse, false, obligatoires,
                                                     listeInterdites, SansLimitePwdChar(), manquants, AErrTropCourt,
                                                     AErrRepetitions, AErrChaines);
  AErrTypesManquants = !manquants.Empty();
  // A refusal for an identical password sets none of the out values; it shows only in the result.
  return accepte && !(AInterdireMDPIdentique && AMotDePasseIdentique);
}

void TUtilitaireMotDePasse::VerifierNouveauMotDePasseServeur(const TypeParametresSaisieMotsDePasse& AParametres,
                                                             StringView AMotDePasse,
                                                             const std::vector<String>& AChainesInterdites) {
  std::vector<String> interdites;
  for (const String& s : AChainesInterdites)
    if (!s.empty()) interdites.push_back(s);
  bool typesManquants = false, tropCourt = false, repetitions = false, chaines = false;
  // The identical-password rule is switched off here by the two false arguments. The four out
  // values are dropped, so the message is the same whichever rule failed.
  if (!VerifContrainte(AParametres.TailleMin, AParametres.CaracteresObligatoires, AMotDePasse, interdites, false, false,
                       typesManquants, tropCourt, repetitions, chaines))
    throw Exception(LoadResString(SMDPRefuseParLeServeur));
}

// The smallest choice, 8, stays below the 10 that EstPolitiqueMotDePasseSuffisante requires,
// whatever the options.
std::vector<int32_t> TUtilitaireMotDePasse::TaillesPossiblesMinMotDePasse() { return {8, 10, 12, 14, 16, 18, 20}; }

bool EstPolitiqueMotDePasseSuffisante(int32_t ATailleMin, TypeOptionsGenerationMotDePasse AOptions) {
  int32_t nombre = 0;
  // Counts by walking the enumeration between two named values, so their order and anything
  // inserted between them change the result. Length 10 with three options passes; 12 with two
  // fails, and so does 8 with all five.
  for (int v = OGMDP_AvecAuMoinsUneLettre; v <= OGMDP_AvecControleIdentifiantDifferent; ++v)
    if (AOptions.Contains(static_cast<TypeOptionGenerationMotDePasse>(v))) ++nombre;
  return ATailleMin >= 10 && nombre >= 3;
}
