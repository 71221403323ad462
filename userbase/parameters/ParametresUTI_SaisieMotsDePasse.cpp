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
  if (AOrdinal < PCMPP_Aucune || AOrdinal > PCMMP_ForcerChangement)
    throw EConvertError(SPolitiqueMotDePasseInconnue, AOrdinal);
  return static_cast<TypePolitiqueChangementMotDePassePerime>(AOrdinal);
}

}  // namespace

// ---------------------------------------------------------------------------
// Setters

void TParametresSaisieMotsDePasse_::SetTailleMinMotDePasse(const int32_t& AValeur) {
  if (AValeur == FTailleMinMotDePasse) return;
  PreparerModification();
  FTailleMinMotDePasse = AValeur;
  if (!ModificationAutorisee())
    NotifierModification(CPSM_TailleMinMotDePasse, {CreerParametreInteger(AValeur, u"ATailleMinMotDePasse")}, false);
}

void TParametresSaisieMotsDePasse_::SetOptionsGenerationMotDePasse(const TypeOptionsGenerationMotDePasse& AValeur) {
  if (AValeur == FOptionsGenerationMotDePasse) return;
  PreparerModification();
  FOptionsGenerationMotDePasse = AValeur;
  if (!ModificationAutorisee())
    NotifierModification(
        CPSM_OptionsGenerationMotDePasse,
        {CreerParametreCardinal(TOptions::EnsembleEnCardinal(AValeur), u"AOptionsGenerationMotDePasse")}, false);
}

void TParametresSaisieMotsDePasse_::SetDureeMaximumMotDePasse(const int32_t& AValeur) {
  if (AValeur == FDureeMaximumMotDePasse) return;
  PreparerModification();
  FDureeMaximumMotDePasse = AValeur;
  if (!ModificationAutorisee())
    NotifierModification(CPSM_DureeMaximumMotDePasse, {CreerParametreInteger(AValeur, u"ADureeMaximumMotDePasse")},
                         false);
}

void TParametresSaisieMotsDePasse_::SetPolitiqueChangementMotDePassePerime(
    const TypePolitiqueChangementMotDePassePerime& AValeur) {
  if (AValeur == FPolitiqueChangementMotDePassePerime) return;
  PreparerModification();
  FPolitiqueChangementMotDePassePerime = AValeur;
  if (!ModificationAutorisee())
    NotifierModification(CPSM_PolitiqueChangementMotDePassePerime,
                         {CreerParametreInteger(static_cast<int32_t>(AValeur), u"APolitiqueChangementMotDePassePerime")},
                         false);
}

void TParametresSaisieMotsDePasse_::SetActiverEnvoiCodePINParSMS(const bool& AValeur) {
  if (AValeur == FActiverEnvoiCodePINParSMS) return;
  PreparerModification();
  FActiverEnvoiCodePINParSMS = AValeur;
  if (!ModificationAutorisee())
    NotifierModification(CPSM_ActiverEnvoiCodePINParSMS,
                         {CreerParametreBooleen(AValeur, u"AActiverEnvoiCodePINParSMS")}, false);
}

void TParametresSaisieMotsDePasse_::SetModesDoubleAuthentification(
    const TypeModesGestionDoubleAuthentification& AValeur) {
  if (AValeur == FModesDoubleAuthentification) return;
  PreparerModification();
  FModesDoubleAuthentification = AValeur;
  if (!ModificationAutorisee())
    NotifierModification(
        CPSM_ModesDoubleAuthentification,
        {CreerParametreCardinal(TModes::EnsembleEnCardinal(AValeur), u"AModesDoubleAuthentification")}, false);
}

void TParametresSaisieMotsDePasse_::SetAutoriserReInitialisationCodePIN(const bool& AValeur) {
  if (AValeur == FAutoriserReInitialisationCodePIN) return;
  PreparerModification();
  FAutoriserReInitialisationCodePIN = AValeur;
  if (!ModificationAutorisee())
    NotifierModification(CPSM_AutoriserReInitialisationCodePIN,
                         {CreerParametreBooleen(AValeur, u"AAutoriserReInitialisationCodePIN")}, false);
}

// ---------------------------------------------------------------------------
// Values as a whole

void TParametresSaisieMotsDePasse_::InitialiserParDefaut() {
  FTailleMinMotDePasse = kTailleMinMotDePasseParDefaut;
  FOptionsGenerationMotDePasse = kOptionsGenerationMotDePasseParDefaut;
  FDureeMaximumMotDePasse = kDureeMaximumMotDePasseParDefaut;
  FPolitiqueChangementMotDePassePerime = PCMPP_Aucune;
  FActiverEnvoiCodePINParSMS = false;
  FModesDoubleAuthentification = kModesDoubleAuthentificationParDefaut;
  FAutoriserReInitialisationCodePIN = true;
}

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
    AFormateur->LireBoolean();  // a setting of those versions, no longer used
    const bool sms = AFormateur->LireBoolean();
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
    LireElements(AFormateur, AFormat);
  }
  if (FTailleMinMotDePasse < kTailleMinMotDePasseMinimale) SetTailleMinMotDePasse(kTailleMinMotDePasseMinimale);
  if (AVersionLue < TypeVersion::Create({5, 0, 2}))
    SetOptionsGenerationMotDePasse(FOptionsGenerationMotDePasse +
                                   TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUneLettre,
                                                                   OGMDP_AvecAuMoinsUnChiffre,
                                                                   OGMDP_AvecMelangeMinusculeMajuscule});
}
