#include "communication/channels/SequenceurCommunication.h"

#include <algorithm>
#include <cstring>

#include "foundation/objects/ErreursWindows.h"
#include "foundation/system/NVThread.h"

// ---------------------------------------------------------------------------
// Frame

void EncapsulerMessage(TBytes& ADonnees) {
  const uint64_t taille = ADonnees.size();
  ADonnees.insert(ADonnees.begin(), TailleEnteteTrame, 0);
  const uint64_t valeur = taille * MultiplicateurTrame;
  for (int i = 0; i < 8; ++i) {
    ADonnees[i] = static_cast<uint8_t>(SignatureTrame >> (8 * i));
    ADonnees[8 + i] = static_cast<uint8_t>(valeur >> (8 * i));
  }
}

namespace {
uint64_t LireLE64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
}  // namespace

bool ExtraireMessage(TBytes& ATampon, uint32_t& ATailleLecture, TBytes& AMessage, bool& AEnteteIncorrect) {
  AMessage.clear();
  AEnteteIncorrect = false;
  if (ATampon.size() < TailleEnteteTrame) return false;
  if (LireLE64(ATampon.data()) != SignatureTrame) {
    AEnteteIncorrect = true;
    return false;
  }
  const uint64_t valeur = LireLE64(ATampon.data() + 8);
  const uint64_t quotient = valeur / MultiplicateurTrame;
  if (valeur % MultiplicateurTrame != 0 || quotient > TailleMaxMessageEncapsule) {
    AEnteteIncorrect = true;
    return false;
  }
  const uint64_t fin = TailleEnteteTrame + quotient;
  if (fin > ATampon.size()) {
    const uint64_t manque = fin - ATampon.size();
    ATailleLecture = static_cast<uint32_t>((manque + TailleLectureCanal - 1) / TailleLectureCanal * TailleLectureCanal);
    return false;
  }
  AMessage.assign(ATampon.begin() + TailleEnteteTrame, ATampon.begin() + static_cast<ptrdiff_t>(fin));
  ATampon.erase(ATampon.begin(), ATampon.begin() + static_cast<ptrdiff_t>(fin));
  ATailleLecture = TailleLectureCanal;
  return true;
}

// ---------------------------------------------------------------------------
// Operations

TParamOuvertureCanal::TParamOuvertureCanal(TSequenceurCommunication* ASequenceur)
    : TParamCommunication(INVALID_HANDLE_VALUE), FSequenceur(ASequenceur), FTampon(TailleTamponOuvertureCanal) {}

void TParamOuvertureCanal::Terminer(DWORD ACodeErreur, DWORD) { FSequenceur->TerminerOuverture(this, ACodeErreur); }

TParamReadFile::TParamReadFile(TSequenceurCommunication* ASequenceur, HANDLE ACanal, TBytes ADonneesDejaRecues,
                               uint32_t ATaille)
    : TParamCommunication(ACanal),
      FSequenceur(ASequenceur),
      FDonneesDejaRecues(std::move(ADonneesDejaRecues)),
      FTampon(ATaille) {}

void TParamReadFile::Terminer(DWORD ACodeErreur, DWORD ANbOctets) {
  FSequenceur->TerminerLecture(this, ACodeErreur, ANbOctets);
}

TParamWriteFile::TParamWriteFile(TSequenceurCommunication* ASequenceur, HANDLE ACanal, TBytes ADonnees,
                                 uint32_t AIdEchange)
    : TParamCommunication(ACanal), FSequenceur(ASequenceur), FDonnees(std::move(ADonnees)), FIdEchange(AIdEchange) {}

void TParamWriteFile::Terminer(DWORD ACodeErreur, DWORD) { FSequenceur->TerminerEcriture(this, ACodeErreur); }

// ---------------------------------------------------------------------------
// Sequencer

TSequenceurCommunication::TSequenceurCommunication(RefPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                   RefPtr<IAbonneSequenceurCommunication> AAbonne,
                                                   bool AEncapsulerMessagesEnModeFlux)
    : FAbonne(std::move(AAbonne)),
      FPointDAttache(std::move(APointDAttache)),
      FEncapsulerMessages(AEncapsulerMessagesEnModeFlux) {
  if (FPointDAttache->GetVerrouille()) {
    FPointDAttache = nullptr;  // not ours: the destructor must not release it
    throw Exception(LoadResString(SAccesCanauxPlusieursThreads));
  }
  FPointDAttache->SetVerrouille(true);
}

TSequenceurCommunication::~TSequenceurCommunication() {
  if (FPointDAttache) FPointDAttache->SetVerrouille(false);
}

bool TSequenceurCommunication::ContientCanal(HANDLE ACanal) const {
  return std::find(FCanaux.begin(), FCanaux.end(), ACanal) != FCanaux.end();
}

void TSequenceurCommunication::Initialiser() {
  if (DWORD code = FPointDAttache->Initialiser(FPortTerminaison); code != 0) {
    FAbonne->TraiterErreur(INVALID_HANDLE_VALUE, FormaterErreurWindowsRes(SCommunicationImpossible, code));
    return;
  }
  DemarrerOuvertureCanal();
  DemarrerOuvertureCanal();
  FAbonne->TraiterFinInitialisation();
}

void TSequenceurCommunication::Finaliser() {
  try {
    FermerTout(true);
  } catch (...) {
    if (DWORD code = FPointDAttache->Finaliser(); code != 0)
      FAbonne->TraiterErreur(INVALID_HANDLE_VALUE, FormaterErreurWindowsRes(SCommunicationMalTerminee, code));
    throw;
  }
  if (DWORD code = FPointDAttache->Finaliser(); code != 0)
    FAbonne->TraiterErreur(INVALID_HANDLE_VALUE, FormaterErreurWindowsRes(SCommunicationMalTerminee, code));
}

void TSequenceurCommunication::DemarrerOuvertureCanal() {
  auto* param = new TParamOuvertureCanal(this);
  AjouterParamOperation(param);
  HANDLE canal = INVALID_HANDLE_VALUE;
  param->FCodeDebut = FPointDAttache->OuvrirCanal(FPortTerminaison, param->PtrOverlapped(), param->FTampon.data(), canal);
  if (canal != INVALID_HANDLE_VALUE) {
    param->FCanal = canal;
    FCanaux.push_back(canal);
  }
}

void TSequenceurCommunication::TerminerOuverture(TParamOuvertureCanal* AParam, DWORD ACodeErreur) {
  const HANDLE canal = AParam->Canal();
  if (ACodeErreur != 0) {
    FAbonne->TraiterErreur(INVALID_HANDLE_VALUE, FormaterErreurWindowsRes(SErreurConnexion, ACodeErreur));
    if (canal != INVALID_HANDLE_VALUE) Fermer(canal, true);
    return;
  }
  if (canal == INVALID_HANDLE_VALUE) return;
  DemarrerOuvertureCanal();
  String nom;
  if (FPointDAttache->ValiderOuvertureCanal(canal, nom)) {
    FAbonne->TraiterOuvertureCanal(canal, nom);
    if (ContientCanal(canal)) DemarrerLecture(canal, {}, TailleLectureCanal);
  } else {
    FCanaux.erase(std::find(FCanaux.begin(), FCanaux.end(), canal));
    FPointDAttache->FermerCanal(canal);
  }
}

void TSequenceurCommunication::DemarrerLecture(HANDLE ACanal, TBytes ADonneesDejaRecues, uint32_t ATaille) {
  auto* param = new TParamReadFile(this, ACanal, std::move(ADonneesDejaRecues), ATaille);
  AjouterParamOperation(param);
  param->FCodeDebut =
      ReadFile(ACanal, param->FTampon.data(), ATaille, nullptr, param->PtrOverlapped()) ? 0 : GetLastError();
}

void TSequenceurCommunication::TerminerLecture(TParamReadFile* AParam, DWORD ACodeErreur, DWORD ANbOctets) {
  const HANDLE canal = AParam->Canal();
  if ((ACodeErreur == 0 && ANbOctets == 0) || ACodeErreur == ERROR_BROKEN_PIPE ||
      ACodeErreur == ERROR_PIPE_NOT_CONNECTED) {
    Fermer(canal, true);
    return;
  }
  if (ACodeErreur != 0 && ACodeErreur != ERROR_MORE_DATA) {
    SignalerErreur(canal, FormaterErreurWindowsRes(SErreurLecture, ACodeErreur), true);
    return;
  }
  TBytes& tampon = AParam->FTampon;
  if (ANbOctets > tampon.size()) {
    SignalerErreur(canal, LoadResString(SNbOctetsRecusIncorrect), true);
    return;
  }
  TBytes donnees = std::move(AParam->FDonneesDejaRecues);
  const size_t recus = ACodeErreur == ERROR_MORE_DATA ? tampon.size() : ANbOctets;
  donnees.insert(donnees.end(), tampon.begin(), tampon.begin() + static_cast<ptrdiff_t>(recus));
  uint32_t taille = static_cast<uint32_t>(tampon.size());
  if (ACodeErreur == 0) {
    if (FEncapsulerMessages) {
      TBytes message;
      bool enteteIncorrect = false;
      while (ContientCanal(canal) && ExtraireMessage(donnees, taille, message, enteteIncorrect))
        FAbonne->TraiterReceptionDonnees(canal, message);
      if (enteteIncorrect) {
        SignalerErreur(canal, LoadResString(SEnteteMessageIncorrect), true);
        return;
      }
    } else {
      FAbonne->TraiterReceptionDonnees(canal, donnees);
    }
    if (!ContientCanal(canal)) return;
  }
  DemarrerLecture(canal, std::move(donnees), taille);
}

void TSequenceurCommunication::DemanderEnvoiDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange) {
  if (!ContientCanal(ACanal)) {
    FAbonne->TraiterErreur(ACanal, LoadResString(SAccesCanalCommunicationFerme));
    return;
  }
  if (FEncapsulerMessages) EncapsulerMessage(ADonnees);
  auto* param = new TParamWriteFile(this, ACanal, std::move(ADonnees), AIdEchange);
  AjouterParamOperation(param);
  param->FCodeDebut = WriteFile(ACanal, param->PtrDonnees(), param->TailleDonnees(), nullptr, param->PtrOverlapped())
                          ? 0
                          : GetLastError();
}

void TSequenceurCommunication::TerminerEcriture(TParamWriteFile* AParam, DWORD ACodeErreur) {
  if (ACodeErreur != 0) {
    SignalerErreur(AParam->Canal(), FormaterErreurWindowsRes(SErreurEcriture, ACodeErreur),
                   ACodeErreur != ERROR_INVALID_HANDLE);
    return;
  }
  if (AParam->FIdEchange != 0) FAbonne->TraiterEnvoiDonnees(AParam->Canal(), AParam->FIdEchange);
}

void TSequenceurCommunication::DemanderDiffusionParametre(HANDLE ACanal, IInterface* AParametre) {
  FAbonne->TraiterDiffusionParametre(ACanal, AParametre);
}

void TSequenceurCommunication::DemanderFermetureCanal(HANDLE ACanal, const String& ARaison) {
  SignalerErreur(ACanal, ARaison, true);
}

void TSequenceurCommunication::DemanderArret(bool AForcerFermeture) { FermerTout(AForcerFermeture); }

void TSequenceurCommunication::SignalerErreur(HANDLE ACanal, const String& AErreur, bool AFermer) {
  FAbonne->TraiterErreur(ACanal, AErreur);
  if (AFermer) Fermer(ACanal, true);
}

void TSequenceurCommunication::Fermer(HANDLE ACanal, bool AForcer) {
  std::vector<TParamCommunication*> operations;
  for (auto& [ptr, param] : FDicParamOperations) {
    auto* communication = dynamic_cast<TParamCommunication*>(param);
    if (communication && communication->Canal() == ACanal) operations.push_back(communication);
  }
  if (!AForcer)
    for (auto* operation : operations)
      if (operation->EmpecheFermetureCanal()) return;
  auto it = std::find(FCanaux.begin(), FCanaux.end(), ACanal);
  if (it == FCanaux.end()) {
    FAbonne->TraiterErreur(ACanal, LoadResString(SAccesCanalCommunicationFerme));
    return;
  }
  FCanaux.erase(it);
  FAbonne->TraiterFermetureCanal(ACanal);
  if (!CancelIo(ACanal))
    FAbonne->TraiterErreur(ACanal, FormaterDerniereErreurWindowsRes(SErreurInterneAppelSysteme, u"CancelIo"));
  for (auto* operation : operations) operation->FOperationAnnulee = true;
  if (DWORD code = FPointDAttache->FermerCanal(ACanal); code != 0)
    FAbonne->TraiterErreur(ACanal, FormaterErreurWindowsRes(SErreurDeconnexion, code));
}

void TSequenceurCommunication::FermerTout(bool AForcer) {
  const std::vector<HANDLE> canaux = FCanaux;
  for (auto it = canaux.rbegin(); it != canaux.rend(); ++it)
    if (ContientCanal(*it)) Fermer(*it, AForcer);
}

void TSequenceurCommunication::TraiterOverlappedInconnu(OVERLAPPED*, DWORD, DWORD) {
  FAbonne->TraiterTrace(LoadResString(SSignalementOverlappedInattendu));
}
