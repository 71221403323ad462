// The assistance actions that the "Assistance" window shows as tiles and
// footer controls, and the provider that hands them out. An action has a
// caption, an optional picture (usually from the shared image cache, then not
// owned) and a caption colour; it says whether it shows (and is usable) and
// runs when clicked. Its kind sorts it into a section of the window.
//
// Ownership: each call of a provider's four lists builds new actions; the
// caller owns them (unique_ptr). A provider is reference counted.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "platform/forms/core/Types.h"

class TNVPngImage;

NV_ENUM(TypeGenreVisibiliteActionAssistance, GVAA_Invisible, GVAA_VisibleDisabled, GVAA_Visible);

class TActionAssistance {
 public:
  // The picture is freed with the action only when AProprietaireImage.
  TActionAssistance(const String& ACaption, TNVPngImage* AImg, bool AProprietaireImage, forms::TColor ACaptionClr);
  virtual ~TActionAssistance();
  TActionAssistance(const TActionAssistance&) = delete;
  TActionAssistance& operator=(const TActionAssistance&) = delete;

  const String& Caption() const { return FCaption; }
  TNVPngImage* ImgAssistance() const { return FImgAssistance; }
  bool ProprietaireImage() const { return FProprietaireImage; }
  // clNone when not set.
  forms::TColor CaptionClr() const { return FCaptionClr; }

  virtual TypeGenreVisibiliteActionAssistance Visibilite() = 0;
  virtual void Execute() = 0;

 private:
  String FCaption;
  TNVPngImage* FImgAssistance;
  bool FProprietaireImage;
  forms::TColor FCaptionClr;
};

// A topical item ("EN CE MOMENT"): always visible; opens its address through
// the program's link opener, raising the launcher's error when it cannot.
class TActionQuestion : public TActionAssistance {
 public:
  TActionQuestion(const String& ACaption, const String& AUrl, TNVPngImage* AImg, bool AProprietaireImage,
                  forms::TColor ACaptionClr);
  const String& Url() const { return FUrl; }
  TypeGenreVisibiliteActionAssistance Visibilite() override { return GVAA_Visible; }
  void Execute() override;

 private:
  String FUrl;
};

// An answer ("LES RÉPONSES À MES QUESTIONS").
class TActionReponse : public TActionAssistance {
 public:
  using TActionAssistance::TActionAssistance;
};

// A personalised service ("SERVICE PERSONNALISÉ").
class TActionService : public TActionAssistance {
 public:
  using TActionAssistance::TActionAssistance;
};

// A control of the window's footer: a flat picture button (the caption as
// its hint) or a link label.
class TActionFooter : public TActionAssistance {
 public:
  enum TypeCtrlFooter { cfFlat, cfLien };
  TActionFooter(const String& ACaption, TNVPngImage* AImg, bool AProprietaireImage, forms::TColor ACaptionClr,
                TypeCtrlFooter ACtrlFooter);
  TypeCtrlFooter CtrlFooter() const { return FCtrlFooter; }

 private:
  TypeCtrlFooter FCtrlFooter;
};

template <class T>
using TActionsAssistance = std::vector<std::unique_ptr<T>>;

struct IFournisseurActionsAssistance : IInterface {
  NV_IID("{373B28FD-6C1C-40D1-9FED-C7E4196BC354}", IInterface);
  // The cached image shown at the right of the window's header.
  virtual String GetNomLogo() = 0;
  virtual TActionsAssistance<TActionQuestion> GetQuestions() = 0;
  virtual TActionsAssistance<TActionReponse> GetReponses() = 0;
  virtual TActionsAssistance<TActionService> GetServices() = 0;
  virtual TActionsAssistance<TActionFooter> GetFooters() = 0;
};

NV_RESOURCESTRING(SAucuneAdresseAOuvrir, u"Aucune adresse n'est donnée pour cette page : il n'y a rien à ouvrir.");

// Opens a web or mail address through the program's one link opener; raises
// the opener's words when it refuses the address, when the desktop has no
// handler of links (what to install) or when that handler cannot be started,
// and SAucuneAdresseAOuvrir for a blank address. A handler that fails once
// started is said by the opener itself.
void OuvrirAdresseAssistance(StringView AUrl);
