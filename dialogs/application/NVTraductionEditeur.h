// Dialogs described by resources of type RT_HTML: a JSON text giving the
// dialog's HTML content, its title, its kind, its width and its buttons.
// `TNVTraductionEditeur` reads one by name in the program's resource module
// and builds, without showing it, the skinned dialog around an HTML viewer.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/panels/NVSkinPanel.h"

class TNVHTMLViewer;

// The resource type of these dialogs.
inline constexpr char16_t kTypeRessourceDialogueHtml[] = u"RT_HTML";

// The kinds of dialog; any other value builds none.
enum TypeDialogueHtml : int32_t {
  tdhAucun = 0,
  tdhGeneral = 1,
  tdhInformation = 2,
  tdhConfirmation = 3,
  tdhFiche = 4,
};

// What the resource says. Members of the wrong JSON type read as absent.
struct TypeDescriptionDialogueHtml {
  String Html;
  String Titre;
  int32_t Genre = 0;
  int32_t Largeur = 0;  // at 96 PPI
  int32_t Hauteur = 0;  // read only: the height comes from the laid-out content
  TNVBDBoutons Boutons = 0;
};

// An empty or unreadable text gives the empty description (no kind).
TypeDescriptionDialogueHtml LireDescriptionDialogueHtml(StringView AJson);

class TNVTraductionEditeur : public TNVSkinPanel {
  NV_OBJET(TNVTraductionEditeur, TNVSkinPanel);

 public:
  explicit TNVTraductionEditeur(TComponent* AOwner);
  ~TNVTraductionEditeur() override;

  // The resource of that name (EResNotFound when missing), then the dialog.
  void ChargerRessource(StringView ANom);
  // The dialog from a resource's text (what ChargerRessource does once read).
  void Construire(StringView AJson);

  TNVCustomBoiteDeDialogue* Dialogue() const { return FDialogue.get(); }
  TNVHTMLViewer* Visionneuse() const { return FVisionneuse; }
  const String& NomRessource() const { return FNomRessource; }
  int32_t Genre() const { return FGenre; }

 private:
  String FNomRessource;
  int32_t FGenre = 0;
  TNVHTMLViewer* FVisionneuse = nullptr;
  bool FVisionneusePossedee = false;  // until the dialog holds it
  std::unique_ptr<TNVCustomBoiteDeDialogue> FDialogue;
};
