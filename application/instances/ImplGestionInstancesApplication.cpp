/*
 * Limits how many copies run by creating named objects, one per place, and keeping the handle of
 * the place obtained. The constructor builds the base name and registers the message under it;
 * reserving and probing then both go through the same creation step, which differs only in whether
 * a free place is kept. The destructor closes the handle and so gives the place up.
 */
#include "application/instances/ImplGestionInstancesApplication.h"

#include "application/information/ProduitsNorvane.h"
#include "communication/channels/MessagesInterProcessus.h"
#include "foundation/system/InfosSysteme.h"
#include "platform/core/Format.h"
#include "platform/system/NamedPresence.h"

namespace {

// With version 2024.0.5.0 and a count of 2, the middle part is "2024.0"; copies whose versions
// differ only beyond the count therefore share their places.
String NomBase(IInformationApplication* AInformation, int32_t ANbNumerosVersion) {
  const TypeVersion version = TypeVersion::Create(AInformation->GetVersion(), ANbNumerosVersion);
  String numeros;
  for (size_t i = 0; i < version.Numeros.size(); ++i) {
    if (i) numeros += u'.';
    // Widened to 64 bits so that a number above 2147483647 is not written as negative.
    numeros += IntToStr(static_cast<int64_t>(version.Numeros[i]));
  }
  return AInformation->GetNomApplication() + numeros + CodePaysDistribution(AInformation->GetPaysDistribution());
}

}  // namespace

TGestionInstancesApplication::TGestionInstancesApplication(IInformationApplication* AInformationApplication,
                                                           bool AGlobal, int32_t ANbNumerosVersion,
                                                           StringView ASuffixe)
    : TAvecInterfaces(true),
      FNom(Format(u"%s\\%s%s", AGlobal ? u"Global" : u"Local", NomBase(AInformationApplication, ANbNumerosVersion),
                  ASuffixe)) {
  // FNom must be complete here, since the message is registered under it.
  FMessage = EnregistrerMessageNomme(FNom);
}

TGestionInstancesApplication::~TGestionInstancesApplication() {
  if (FHandle) CloseHandle(FHandle);
}

String TGestionInstancesApplication::NomPlace(int32_t AIndice) const {
  return AIndice <= 1 ? FNom : FNom + IntToStr(AIndice);
}

bool TGestionInstancesApplication::CreerObjetInstance(int32_t AIndice, bool AFermer) {
  const HANDLE h = CreateNamedPresence(NomPlace(AIndice));
  // A refusal of access (another user's object) means taken too.
  const bool libre = h != 0 && GetLastError() != ERROR_ALREADY_EXISTS;
  if (h && (!libre || AFermer)) {
    CloseHandle(h);
  } else if (h) {
    // A later success moves the object to the new place: the old handle is closed, so one place at
    // most is held.
    if (FHandle) CloseHandle(FHandle);
    FHandle = h;
  }
  return libre;
}

bool TGestionInstancesApplication::ReserverInstance(int32_t ANbMax) {
  // Places are tried in order: with a limit of 3 and place 1 taken, the name followed by 2 comes
  // next. A limit of 0 or less reserves nothing and answers false.
  for (int32_t i = 1; i <= ANbMax; ++i)
    if (CreerObjetInstance(i, false)) return true;
  return false;
}

bool TGestionInstancesApplication::InstanceEnCours(int32_t ANbMax) {
  for (int32_t i = 1; i <= ANbMax; ++i)
    if (!CreerObjetInstance(i, true)) return true;
  return false;
}

bool TGestionInstancesApplication::VerifierInstances(int32_t ANbMax, String& AMessage, bool ASignaler) {
  AMessage.clear();
  if (ReserverInstance(ANbMax)) return true;
  AMessage = ANbMax == 1 ? LoadResString(SInstanceUnique) : Format(SInstancesMultiples, ANbMax);
  if (ASignaler && FMessage != 0)
    DiffuserMessageNomme(FMessage, SessionIdProcessusCourant(), 0, kDiffusionPremierPlanAutorise);
  return false;
}
