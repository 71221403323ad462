// What the update screens' suites share: the fake update service (a child
// process on the update service's pipe of the test's settings root), a
// graphical update client of a console connected to it, and the messages the
// client shows, noted and answered as the test scripts them.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "dialogs/updates/ClientsSvcMajGraphiques.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/application/ClientSvcMajEssai.h"

namespace essai_maj {

struct MessageNote {
  String Texte;
  uint8_t Genre = 0;
  int32_t Delai = 0;
};

// Answers the questions in the order scripted (Oui when the script is
// exhausted) and notes every message.
class TMessagesMajEssai : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
 public:
  TMessagesMajEssai() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String&, uint8_t g, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    Notes.push_back({m, g, 0});
    return Repondre(g);
  }
  int32_t MessageAvecDelai(const String& m, const String&, int32_t d, uint8_t g, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Notes.push_back({m, g, d});
    return Repondre(g);
  }
  int32_t GetNumero() override { return 74; }

  std::deque<int32_t> Reponses;
  std::vector<MessageNote> Notes;

 private:
  int32_t Repondre(uint8_t AGenre) {
    if (AGenre != kGenreConfirmation) return kReponseOui;
    if (Reponses.empty()) return kReponseOui;
    const int32_t r = Reponses.front();
    Reponses.pop_front();
    return r;
  }
};

// Registered for the test's time.
struct MessagesMaj {
  RefPtr<TMessagesMajEssai> notes = New<TMessagesMajEssai>();
  RefPtr<TPileGestionMessageSimple> pile = New<TPileGestionMessageSimple>(notes.get());
  MessagesMaj() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(pile.get()));
  }
  ~MessagesMaj() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
  std::vector<String> Textes() const {
    std::vector<String> t;
    for (const MessageNote& n : notes->Notes) t.push_back(n.Texte);
    return t;
  }
};

// The graphical client whose end of the program is noted, not done.
class TClientSvcMajGraphiqueEssai : public TClientSvcMajGraphique {
 public:
  using TClientSvcMajGraphique::TClientSvcMajGraphique;
  using TClientSvcMajGraphique::AfficherErreurMaj;
  using TClientSvcMajGraphique::LancerProgramme;
  int Terminaisons = 0;

 protected:
  void TerminerApplication() override { ++Terminaisons; }
};

inline TypeParamClientSvcMaj ParamMaj(std::initializer_list<TypeOptionSvcMaj> AOptions, bool ADemarrage,
                                      int32_t AHeure = 0) {
  TypeParamClientSvcMaj p;
  for (TypeOptionSvcMaj o : AOptions) p.OptionsMaj.Include(o);
  p.MajDemarrage = ADemarrage;
  p.HeureMaj = AHeure;
  return p;
}

// A console at 2.1.0.2 and its graphical update client over the update
// service's pipe, connected once Demarrer ran (when a service listens).
struct TClientGraphiqueEssai {
  nvtest::TClientSvcMajEssai Base;
  RefPtr<TClientBasNiveauSvcMajGraphique> BasNiveau;
  RefPtr<TClientSvcMajGraphiqueEssai> Client;

  explicit TClientGraphiqueEssai(const TypeParamClientSvcMaj& AParam = nvtest::TClientSvcMajEssai::ParamDefaut(),
                                 const String& ARacine = u"/nulle-part") {
    BasNiveau = New<TClientBasNiveauSvcMajGraphique>(
        RefPtr<IInformationApplication>(Base.Information.get()), RefPtr<IAttente>(Base.Attente.get()),
        RefPtr<IPersistanceParametresApplicatifPartages>(Base.Persistance.get()),
        RefPtr<ISourceChangementConfigHttpSvcMaj>(Base.ConfigHttp.get()), AParam, nullptr, false, TypeVersion());
    Client = New<TClientSvcMajGraphiqueEssai>(
        RefPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj*>(BasNiveau.get())), ARacine);
    Client->Demarrer();
  }
};

}  // namespace essai_maj
