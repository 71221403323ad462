// A provider of assistance actions for the window's tests: so many
// questions, answers, services and footer controls, each action recording
// its runs, with the visibility the test chooses; it counts its calls.
#pragma once

#include <map>
#include <vector>

#include "assistance/actions/ActionsAssistance.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Format.h"

namespace essai_assistance {

// Generates assistance actions on demand from a few public counters, and records which of them are
// run. A test sets the fields, then the window calls the getters, which build new actions at each
// call, captioned with a number starting at 1. That caption is the key to everything: it selects
// the visibility and is what an action writes to the journal when executed. The journal belongs to
// the provider and the actions only point to it, so the provider must outlive the actions it has
// handed out.
struct JournalActions {
  std::vector<String> Executees;
};

// Adds the recording to whichever action class is given as TBase. The journal and visibility are
// kept here, and the remaining constructor arguments go unchanged to TBase, so they must match its
// own constructor.
template <class TBase>
class TActionEssai : public TBase {
 public:
  template <class... A>
  TActionEssai(JournalActions* AJournal, TypeGenreVisibiliteActionAssistance AVisibilite, A&&... AArgs)
      : TBase(std::forward<A>(AArgs)...), FJournal(AJournal), FVisibilite(AVisibilite) {}
  TypeGenreVisibiliteActionAssistance Visibilite() override { return FVisibilite; }
  // The this-> is required: Caption comes from a base that depends on the template parameter, and
  // would not be looked up there without it.
  void Execute() override { FJournal->Executees.push_back(this->Caption()); }

 private:
  // Not owned; it points to the provider's Journal.
  JournalActions* FJournal;
  TypeGenreVisibiliteActionAssistance FVisibilite;
};

class TFournisseurActionsEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurActionsAssistance> {
  NV_CLASSE(TFournisseurActionsEssai, TObjetInterfacable);

 public:
  TFournisseurActionsEssai() : TAvecInterfaces(true) {}

  int Questions = 0;
  int Reponses = 0;
  int Services = 0;
  // The footer: true for a link, false for a flat button.
  std::vector<bool> Footers;
  // Visibility by caption; GVAA_Visible for the others.
  std::map<String, TypeGenreVisibiliteActionAssistance> Visibilites;
  // With pictures from the image cache (needs the program's resources).
  bool AvecImages = false;
  // Raised by GetQuestions alone, so it counts the times the questions were asked for, not the
  // calls to all the getters.
  int Appels = 0;
  JournalActions Journal;

  String GetNomLogo() override { return u"AssistanceLogoNorvane"; }
  TActionsAssistance<TActionQuestion> GetQuestions() override {
    ++Appels;
    TActionsAssistance<TActionQuestion> r;
    // Questions are always visible: Visibilites is not consulted for them.
    for (int i = 1; i <= Questions; ++i)
      r.push_back(std::make_unique<TActionEssai<TActionQuestion>>(&Journal, GVAA_Visible, Format(u"Question %d", {i}),
                                                                  u"https://exemple.fr/q", Image(i), false,
                                                                  0x8B4513));
    return r;
  }
  TActionsAssistance<TActionReponse> GetReponses() override { return Liste<TActionReponse>(u"Réponse %d", Reponses); }
  TActionsAssistance<TActionService> GetServices() override { return Liste<TActionService>(u"Service %d", Services); }
  TActionsAssistance<TActionFooter> GetFooters() override {
    TActionsAssistance<TActionFooter> r;
    int i = 0;
    for (bool lien : Footers) {
      // The number advances here for links and buttons alike, so {true, false, true} gives Lien 1,
      // Bouton 2, Lien 3. The picture chosen below uses the number already advanced.
      const String caption = Format(lien ? u"Lien %d" : u"Bouton %d", {++i});
      // A link is given no picture, even when AvecImages is set.
      r.push_back(std::make_unique<TActionEssai<TActionFooter>>(
          &Journal, Visibilite(caption), caption, lien ? nullptr : Image(i), false, forms::clNone,
          lien ? TActionFooter::cfLien : TActionFooter::cfFlat));
    }
    return r;
  }

 private:
  TypeGenreVisibiliteActionAssistance Visibilite(const String& ACaption) const {
    auto it = Visibilites.find(ACaption);
    return it == Visibilites.end() ? GVAA_Visible : it->second;
  }
  TNVPngImage* Image(int AIndex) const {
    // Without pictures the image cache is not touched, so a test can run without the program's
    // resources.
    if (!AvecImages) return nullptr;
    static const char16_t* const kNoms[] = {u"IdentificationApplicationServiceWebTS",
                                            u"IdentificationApplicationServeurTS",
                                            u"IdentificationApplicationControleurTS",
                                            u"IdentificationApplicationClientTS"};
    // The four names are used in turn: number 1 takes the second name and number 4 the first. The
    // result is null if the cached image is not a PNG.
    return dynamic_cast<TNVPngImage*>(GetCachedImage(kNoms[AIndex % 4]));
  }
  // AFormat must hold one %d, which receives the number. A count of zero gives an empty list.
  template <class T>
  TActionsAssistance<T> Liste(const char16_t* AFormat, int ANombre) {
    TActionsAssistance<T> r;
    for (int i = 1; i <= ANombre; ++i) {
      const String caption = Format(AFormat, {i});
      r.push_back(std::make_unique<TActionEssai<T>>(&Journal, Visibilite(caption), caption, Image(i), false,
                                                    static_cast<forms::TColor>(0x0000FF)));
    }
    return r;
  }
};

}  // namespace essai_assistance
