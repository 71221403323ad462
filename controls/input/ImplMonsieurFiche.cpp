/*
 * Reads a sheet as JSON from the program's resources and either shows its HTML in a dialog or
 * answers with its title alone. AfficherFiche creates a TVisionneuseFiche for the time of one
 * call; Charger parses the sheet and builds the dialog, which AfficherFiche then shows. A null
 * Dialogue() after Charger is the sign that there is nothing to show.
 */
#include "controls/input/ImplMonsieurFiche.h"

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/dialogs/NVMessages.h"
#include "controls/html/NVHTMLViewer.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Flux.h"
#include "platform/forms/Forms.h"
#include "serialisation/documents/JSONUtilitaire.h"

using namespace forms;

namespace {

// The sheet's text: UTF-8 bytes of the program's resource (EResNotFound when missing).
String TexteRessourceFiche(StringView AIdentifiant) {
  TResourceStream flux(0, AIdentifiant, kTypeRessourceFiche);
  std::string octets(static_cast<size_t>(flux.Size()), '\0');
  if (!octets.empty()) flux.Read(octets.data(), static_cast<int64_t>(octets.size()));
  return FromUtf8(octets);
}

}  // namespace

TVisionneuseFiche::TVisionneuseFiche(TComponent* AOwner) : TNVSkinPanel(AOwner) {}

TVisionneuseFiche::~TVisionneuseFiche() = default;

// The old dialog goes first, so each early return leaves FDialogue null and AfficherFiche answers
// 0.
void TVisionneuseFiche::Charger(StringView AIdentifiant) {
  FDialogue.reset();
  std::unique_ptr<TJSONValue> json = TJSONUtilitaire::Parse(TexteRessourceFiche(AIdentifiant));
  if (!json) return;
  String html, titre;
  if (!TJSONUtilitaire::GetStringNative(json.get(), u"html", html) || html.empty()) return;
  TJSONUtilitaire::GetStringNative(json.get(), u"titre", titre);
  int32_t largeur = 480, hauteur = 320;
  TJSONUtilitaire::GetInteger(json.get(), u"width", largeur);
  TJSONUtilitaire::GetInteger(json.get(), u"height", hauteur);
  // Sizes from the sheet stay within what a screen shows.
  largeur = std::clamp(largeur, 200, 1600);
  // For example, a height of 20 becomes 100 and one of 4000 becomes 1000.
  hauteur = std::clamp(hauteur, 100, 1000);
  auto* visionneuse = new TNVHTMLViewer(nullptr);
  visionneuse->SetBounds(0, 0, largeur, hauteur);
  // The owner may be the application rather than a form; the cast then gives null.
  TCustomForm* proprietaire = dynamic_cast<TCustomForm*>(Owner());
  TNVCustomBoiteDeDialogue* boite = nullptr;
  try {
    boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVMrFiche>(proprietaire, titre, visionneuse);
  } catch (...) {
    // The viewer was created without an owner, so until the dialog takes it nothing else would
    // free it.
    delete visionneuse;
    throw;
  }
  boite->InsertComponent(visionneuse);
  // Held before the HTML is loaded, so an exception in SetHTML still leaves the dialog with an
  // owner.
  FDialogue.reset(boite);
  visionneuse->SetHTML(html);
}

int32_t TMonsieurFiche::AfficherFiche(StringView AIdentifiant) {
  if (AIdentifiant.empty()) return 0;
  TComponent* proprietaire = FicheActiveAuPremierPlan(nullptr);
  if (!proprietaire) proprietaire = forms::Application();
  try {
    auto visionneuse = std::make_unique<TVisionneuseFiche>(proprietaire);
    visionneuse->Charger(AIdentifiant);
    TNVCustomBoiteDeDialogue* boite = visionneuse->Dialogue();
    if (!boite) return 0;
    boite->Afficher(true);
    // The chosen button is read while the viewer, which owns the dialog, still exists.
    return BoutonVersModalResult(boite->BoutonChoisi());
  } catch (...) {
    // A missing resource or any other exception gives 0, the same answer as an empty identifier.
    return 0;
  }
}

String TMonsieurFiche::GetTitreFiche(StringView AIdentifiant) {
  const String texte = TexteRessourceFiche(AIdentifiant);
  if (texte.empty()) return {};
  String titre;
  if (std::unique_ptr<TJSONValue> json = TJSONUtilitaire::Parse(texte))
    TJSONUtilitaire::GetStringNative(json.get(), u"titre", titre);
  return titre;
}
