// A user-base manager for the tests: the console's instantiator of the
// product (initial articles included) over the in-process stand-in of the
// server's secret service, and the messages shown, caught while the object
// lives. Header-only, shared by the suites of tests/userbase.
#pragma once

#include <string>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/userbase/FichierUTIEssai.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"

namespace nvtest {

// `AFournisseur`: the peers of the application, where a copy read from a stream finds its server's peer.
inline RefPtr<TInstanciateurBaseUTITSClient> InstanciateurUTITS(RefPtr<IFournisseurInterlocuteur> AFournisseur = nullptr) {
  return New<TInstanciateurBaseUTITSClient>(nullptr, nullptr, nullptr, nullptr, nullptr, EchangeUTI(),
                                            kGenreBaseUTIConsole, InformationApplicationUTI(), kOptionsBaseUTIConsole,
                                            std::move(AFournisseur), 1024);
}

// The messages the console would show, in order ("texte|texte2").
class TMessagesUTIEssai : public TAvecInterfaces<TObjetInterfacable, IPileGestionMessageSimple> {
 public:
  TMessagesUTIEssai() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& ATexte, const String& ATitre, uint8_t, uint16_t, forms::TControl*, bool,
                        bool, uint8_t, uint8_t) override {
    Textes.push_back(ToUtf8(ATexte) + (ATitre.empty() ? "" : "|" + ToUtf8(ATitre)));
    return kReponseOui;
  }
  int32_t MessageAvecDelai(const String&, const String&, int32_t, uint8_t, uint16_t, bool, uint8_t, uint8_t) override {
    return kReponseOui;
  }
  int32_t GetNumero() override { return 0; }
  void Empiler(IGestionMessageSimple*) override {}
  void Depiler() override {}
  std::vector<std::string> Textes;
};

struct TMessagesUTIPublies {
  TMessagesUTIPublies() : Messages(New<TMessagesUTIEssai>()) {
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(Messages.get()));
  }
  ~TMessagesUTIPublies() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
  const std::vector<std::string>& Textes() const { return Messages->Textes; }
  RefPtr<TMessagesUTIEssai> Messages;
};

// A manager of the console (no collaborator, no folder, option 0) with its
// fan-out, and the application's peer (function 1024) that every base it
// creates is introduced to, as a copy of the controller's base is.
struct TGestionBaseEssai {
  explicit TGestionBaseEssai(const String& ANomFichier = {})
      : Invocateurs(geiAbandonner),
        Application(New<TInterlocuteur>(1024, nullptr, nullptr, false)),
        Gestion(New<TGestionBaseUtilisateurs>(InformationApplicationUTI(),
                                              InstanciateurUTITS(New<TFournisseurInterlocuteur>(Application)),
                                              &Invocateurs)) {
    Gestion->SetNomFichier(ANomFichier);
    Invocateurs.GetInvocateur<void(TypeCreationBaseUtilisateurs&)>()->Abonner(
        TEvenementCreationBaseUtilisateurs(this, &TGestionBaseEssai::Relier), false);
  }
  ~TGestionBaseEssai() {
    Gestion->LibererBase();
    Application->Activer(false);
  }
  TGestionBaseEssai(const TGestionBaseEssai&) = delete;
  TGestionBaseEssai& operator=(const TGestionBaseEssai&) = delete;
  void Relier(TypeCreationBaseUtilisateurs& AEvt) {
    if (const RefPtr<IInterlocuteur>& propre = AEvt.NetBaseUTI->GetInterlocuteur())
      RelierInterlocuteurs(propre.get(), Application.get());
  }
  TGestionBaseUtilisateurs* operator->() const { return Gestion.get(); }
  TGestionnaireInvocateursMultiples Invocateurs;
  RefPtr<TInterlocuteur> Application;
  RefPtr<TGestionBaseUtilisateurs> Gestion;
};

}  // namespace nvtest
