/*
 * Holds a user base's password and two-factor policy and keeps the ways of changing it consistent.
 * A setter goes through `Modifier`, which compares, saves for rollback, stores and, where needed,
 * emits a command; `AppliquerModification` turns such a command back into a setter call.
 * `EcrireElements` and `LireElements` share one fixed order of values, and `LireElements` assigns
 * the fields directly, without commands. `LirePersistanceVersion` chooses the layout by version,
 * then corrects what was read, so a minimum length that is too short is raised whatever the
 * layout.
 */
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"

#include "platform/core/Exception.h"
#include "serialisation/calls/DictionnaireParametres.h"
#include "serialisation/calls/Parametres.h"
#include "serialisation/formatters/Formateur.h"

NV_RESOURCESTRING(SPolitiqueMotDePasseInconnue, u"Politique de changement des mots de passe périmés inconnue (%d)");

namespace {

using TOptions = TMethodesOptionsGenerationMotDePasse;
using TModes = TMethodesModesGestionDoubleAuthentification;

// A policy from its ordinal; a value this version does not know is refused
// rather than stored.
TypePolitiqueChangementMotDePassePerime PolitiqueDeOrdinal(int32_t AOrdinal) {
  // The two enumerators are the ends of the accepted range, both included: a policy added after
  // `PCMMP_ForcerChangement` would be refused until this bound moves.
  if (AOrdinal < PCMPP_Aucune || AOrdinal > PCMMP_ForcerChangement)
    throw EConvertError(SPolitiqueMotDePasseInconnue, AOrdinal);
  return static_cast<TypePolitiqueChangementMotDePassePerime>(AOrdinal);
}

// The setters' protocol: a value unchanged does nothing; a new one is saved
// for the open transactions, kept, and handed to the controller (the
// parameter made by `AParametre`) unless it lets the change stand as it is.
template <class T, class FabriqueParametre>
void Modifier(TParametresBase& AParametres, T& AChamp, const T& AValeur, int32_t ACode,
              FabriqueParametre AParametre) {
  if (AValeur == AChamp) return;
  // Must come before the assignment: it is what keeps the former values, and called later it would
  // keep the new one.
  AParametres.PreparerModification();
  AChamp = AValeur;
  // The factory runs only here, so no parameter object is built for a change that is not notified.
  // The setters' lambdas capture their argument by reference, which holds because they run before
  // `Modifier` returns.
  if (!AParametres.ModificationAutorisee()) AParametres.NotifierModification(ACode, {AParametre()}, false);
}

}  // namespace

// ---------------------------------------------------------------------------
// Setters

void TParametresSaisieMotsDePasse_::SetTailleMinMotDePasse(const int32_t& AValeur) {
  // The code and the name given here must match the case in `AppliquerModification`, which finds
  // the value by both; the same holds for the other setters.
  Modifier(*this, FTailleMinMotDePasse, AValeur, CPSM_TailleMinMotDePasse,
           [&] { return CreerParametreInteger(AValeur, u"ATailleMinMotDePasse"); });
}

void TParametresSaisieMotsDePasse_::SetOptionsGenerationMotDePasse(const TypeOptionsGenerationMotDePasse& AValeur) {
  Modifier(*this, FOptionsGenerationMotDePasse, AValeur, CPSM_OptionsGenerationMotDePasse, [&] {
    return CreerParametreCardinal(TOptions::EnsembleEnCardinal(AValeur), u"AOptionsGenerationMotDePasse");
  });
}

void TParametresSaisieMotsDePasse_::SetDureeMaximumMotDePasse(const int32_t& AValeur) {
  Modifier(*this, FDureeMaximumMotDePasse, AValeur, CPSM_DureeMaximumMotDePasse,
           [&] { return CreerParametreInteger(AValeur, u"ADureeMaximumMotDePasse"); });
}

void TParametresSaisieMotsDePasse_::SetPolitiqueChangementMotDePassePerime(
    const TypePolitiqueChangementMotDePassePerime& AValeur) {
  Modifier(*this, FPolitiqueChangementMotDePassePerime, AValeur, CPSM_PolitiqueChangementMotDePassePerime, [&] {
    // The ordinal is not checked on the way out; `PolitiqueDeOrdinal` checks it when the command
    // is replayed or a file is read.
    return CreerParametreInteger(static_cast<int32_t>(AValeur), u"APolitiqueChangementMotDePassePerime");
  });
}

void TParametresSaisieMotsDePasse_::SetActiverEnvoiCodePINParSMS(const bool& AValeur) {
  Modifier(*this, FActiverEnvoiCodePINParSMS, AValeur, CPSM_ActiverEnvoiCodePINParSMS,
           [&] { return CreerParametreBooleen(AValeur, u"AActiverEnvoiCodePINParSMS"); });
}

void TParametresSaisieMotsDePasse_::SetModesDoubleAuthentification(
    const TypeModesGestionDoubleAuthentification& AValeur) {
  Modifier(*this, FModesDoubleAuthentification, AValeur, CPSM_ModesDoubleAuthentification, [&] {
    return CreerParametreCardinal(TModes::EnsembleEnCardinal(AValeur), u"AModesDoubleAuthentification");
  });
}

void TParametresSaisieMotsDePasse_::SetAutoriserReInitialisationCodePIN(const bool& AValeur) {
  Modifier(*this, FAutoriserReInitialisationCodePIN, AValeur, CPSM_AutoriserReInitialisationCodePIN,
           [&] { return CreerParametreBooleen(AValeur, u"AAutoriserReInitialisationCodePIN"); });
}

// ---------------------------------------------------------------------------
// Values as a whole

void TParametresSaisieMotsDePasse_::InitialiserParDefaut() {
  // The fields are written directly, not through the setters, so no former values are saved for
  // rollback and no command is recorded.
  FTailleMinMotDePasse = kTailleMinMotDePasseParDefaut;
  FOptionsGenerationMotDePasse = kOptionsGenerationMotDePasseParDefaut;
  FDureeMaximumMotDePasse = kDureeMaximumMotDePasseParDefaut;
  FPolitiqueChangementMotDePassePerime = PCMPP_Aucune;
  FActiverEnvoiCodePINParSMS = false;
  FModesDoubleAuthentification = kModesDoubleAuthentificationParDefaut;
  FAutoriserReInitialisationCodePIN = true;
}

// This order is the file layout from version 8.0.7 on. Moving, adding or removing a value means
// changing `LireElements` with it, and giving files already written a branch of their own in
// `LirePersistanceVersion`.
void TParametresSaisieMotsDePasse_::EcrireElements(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->EcrireInteger(FTailleMinMotDePasse);
  AFormateur->EcrireCardinal(TOptions::EnsembleEnCardinal(FOptionsGenerationMotDePasse));
  AFormateur->EcrireInteger(FDureeMaximumMotDePasse);
  AFormateur->EcrireInteger(static_cast<int32_t>(FPolitiqueChangementMotDePassePerime));
  AFormateur->EcrireBoolean(FActiverEnvoiCodePINParSMS);
  AFormateur->EcrireCardinal(TModes::EnsembleEnCardinal(FModesDoubleAuthentification));
  AFormateur->EcrireBoolean(FAutoriserReInitialisationCodePIN);
}

void TParametresSaisieMotsDePasse_::LireElements(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  // Read whole before anything is assigned: a failure leaves the values as they were.
  const int32_t tailleMin = AFormateur->LireInteger();
  const uint32_t options = AFormateur->LireCardinal();
  const int32_t duree = AFormateur->LireInteger();
  const TypePolitiqueChangementMotDePassePerime politique = PolitiqueDeOrdinal(AFormateur->LireInteger());
  const bool sms = AFormateur->LireBoolean();
  const uint32_t modes = AFormateur->LireCardinal();
  const bool reinit = AFormateur->LireBoolean();
  FTailleMinMotDePasse = tailleMin;
  FOptionsGenerationMotDePasse = TOptions::CardinalEnEnsemble(options);
  FDureeMaximumMotDePasse = duree;
  FPolitiqueChangementMotDePassePerime = politique;
  FActiverEnvoiCodePINParSMS = sms;
  FModesDoubleAuthentification = TModes::CardinalEnEnsemble(modes);
  FAutoriserReInitialisationCodePIN = reinit;
}

// Replay uses the ordinary setters, so a command carrying the value already held changes nothing,
// and `ModificationAutorisee` decides whether the replay is itself notified.
void TParametresSaisieMotsDePasse_::AppliquerModification(int32_t ACode, const TDictionnaireParametres& AParametres) {
  switch (ACode) {
    case CPSM_TailleMinMotDePasse: SetTailleMinMotDePasse(AParametres.GetInteger(u"ATailleMinMotDePasse")); break;
    case CPSM_OptionsGenerationMotDePasse:
      SetOptionsGenerationMotDePasse(TOptions::CardinalEnEnsemble(AParametres.GetCardinal(u"AOptionsGenerationMotDePasse")));
      break;
    case CPSM_DureeMaximumMotDePasse:
      SetDureeMaximumMotDePasse(AParametres.GetInteger(u"ADureeMaximumMotDePasse"));
      break;
    case CPSM_PolitiqueChangementMotDePassePerime:
      SetPolitiqueChangementMotDePassePerime(
          PolitiqueDeOrdinal(AParametres.GetInteger(u"APolitiqueChangementMotDePassePerime")));
      break;
    case CPSM_ActiverEnvoiCodePINParSMS:
      SetActiverEnvoiCodePINParSMS(AParametres.GetBooleen(u"AActiverEnvoiCodePINParSMS"));
      break;
    case CPSM_ModesDoubleAuthentification:
      SetModesDoubleAuthentification(TModes::CardinalEnEnsemble(AParametres.GetCardinal(u"AModesDoubleAuthentification")));
      break;
    case CPSM_AutoriserReInitialisationCodePIN:
      SetAutoriserReInitialisationCodePIN(AParametres.GetBooleen(u"AAutoriserReInitialisationCodePIN"));
      break;
    default: break;
  }
}

void TParametresSaisieMotsDePasse_::LirePersistanceVersion(IFormatter* AFormateur,
                                                           TypeClasseFormatSerialisation AFormat,
                                                           const TypeVersion& AVersion,
                                                           const TypeVersion& AVersionLue) {
  // The thresholds rise and the first one above the file's version wins: 6.0.1 fails this test and
  // takes the next branch, and 8.0.0 takes the third. The three older layouts and the one before
  // 8.0.7 read all their values before calling a setter, so a read that fails changes nothing.
  // Values absent from a layout keep what the fields already hold, which is the defaults only if
  // `InitialiserParDefaut` ran first.
  if (AVersion < TypeVersion::Create({6, 0, 1})) {
    const int32_t tailleMin = AFormateur->LireInteger();
    const uint32_t options = AFormateur->LireCardinal();
    SetTailleMinMotDePasse(tailleMin);
    SetOptionsGenerationMotDePasse(TOptions::CardinalEnEnsemble(options));
  } else if (AVersion < TypeVersion::Create({8, 0, 0})) {
    const int32_t tailleMin = AFormateur->LireInteger();
    const uint32_t options = AFormateur->LireCardinal();
    const int32_t duree = AFormateur->LireInteger();
    AFormateur->LireBoolean();  // a setting of those versions, no longer used
    SetTailleMinMotDePasse(tailleMin);
    SetOptionsGenerationMotDePasse(TOptions::CardinalEnEnsemble(options));
    SetDureeMaximumMotDePasse(duree);
  } else if (AVersion < TypeVersion::Create({8, 0, 1})) {
    const int32_t tailleMin = AFormateur->LireInteger();
    const uint32_t options = AFormateur->LireCardinal();
    const int32_t duree = AFormateur->LireInteger();
    // Without this read, `sms` would receive the unused setting and the modes would be read out of
    // step.
    AFormateur->LireBoolean();  // a setting of those versions, no longer used
    const bool sms = AFormateur->LireBoolean();
    // One unwanted member replaces the whole set rather than being taken out: a file holding only
    // "not yet chosen" and PIN entry ends with the three default modes, notification included.
    TypeModesGestionDoubleAuthentification modes = TModes::CardinalEnEnsemble(AFormateur->LireCardinal());
    // Those versions could leave "not yet chosen" among the modes offered.
    if (modes.Contains(MGDA_PasEncoreChoisi)) modes = kModesDoubleAuthentificationParDefaut;
    SetTailleMinMotDePasse(tailleMin);
    SetOptionsGenerationMotDePasse(TOptions::CardinalEnEnsemble(options));
    SetDureeMaximumMotDePasse(duree);
    SetActiverEnvoiCodePINParSMS(sms);
    SetModesDoubleAuthentification(modes);
  } else if (AVersion < TypeVersion::Create({8, 0, 7})) {
    const int32_t tailleMin = AFormateur->LireInteger();
    const uint32_t options = AFormateur->LireCardinal();
    const int32_t duree = AFormateur->LireInteger();
    // From 8.0.1 the policy's ordinal stands where the unused Boolean was; a refused ordinal
    // throws before any setter runs.
    const TypePolitiqueChangementMotDePassePerime politique = PolitiqueDeOrdinal(AFormateur->LireInteger());
    const bool sms = AFormateur->LireBoolean();
    const uint32_t modes = AFormateur->LireCardinal();
    SetTailleMinMotDePasse(tailleMin);
    SetOptionsGenerationMotDePasse(TOptions::CardinalEnEnsemble(options));
    SetDureeMaximumMotDePasse(duree);
    SetPolitiqueChangementMotDePassePerime(politique);
    SetActiverEnvoiCodePINParSMS(sms);
    SetModesDoubleAuthentification(TModes::CardinalEnEnsemble(modes));
  } else {
    // The current layout sets the fields without the setters, hence without a comparison, a
    // rollback copy or a command, unlike the branches above.
    LireElements(AFormateur, AFormat);
  }
  // Applied after whichever layout was read: a stored length of 6 becomes 8, while 8 or 12 stays.
  // It goes through the setter, so the correction counts as a modification.
  if (FTailleMinMotDePasse < kTailleMinMotDePasseMinimale) SetTailleMinMotDePasse(kTailleMinMotDePasseMinimale);
  // The test is on `AVersionLue`, not on the version that chose the layout. The rules are added to
  // those read, so options already set survive, and a set that already holds all three makes the
  // setter do nothing.
  if (AVersionLue < TypeVersion::Create({5, 0, 2}))
    SetOptionsGenerationMotDePasse(FOptionsGenerationMotDePasse +
                                   TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUneLettre,
                                                                   OGMDP_AvecAuMoinsUnChiffre,
                                                                   OGMDP_AvecMelangeMinusculeMajuscule});
}
