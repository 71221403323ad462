/*
 * Keeps one PNG per cache key, loaded at the first request, and builds the img tags and
 * replacement texts that go with it. GetImage looks in FImages, then loads the resource, applies a
 * registered treatment and links the picture to its text through FClesGraphiques. That map is
 * keyed by raw pointers into FImages, so an entry has to go whenever its image does. Treatments,
 * and texts for new names, must be registered before the first GetImage of the name, because both
 * are looked up only at loading.
 */
#include "drawing/images/ImplGestionCacheImages.h"

#include <algorithm>

#include "application/information/ProduitsNorvane.h"
#include "foundation/diagnostics/Debogage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/EntitesSgml.h"
#include "platform/core/Format.h"
#include "serialisation/documents/CodageBase64.h"

using namespace forms;

NV_RESOURCESTRING(STexteRemplacementPaletteCouleurs, u"Couleur");

namespace {

std::unique_ptr<std::vector<String>> gListeImagesARecharger;

// The id, title and margin parts of an img tag, each followed by a space.
String AttributsBaliseImage(const TRect& margins, StringView title, StringView id) {
  String parties;
  if (!id.empty()) parties += Format(u"id=\"%s\" ", {id});
  if (!title.empty()) parties += Format(u"title=\"%s\" ", {HtmlAttributeValue(title)});
  // All-zero margins write no style. CSS order differs from the rectangle's: Left 1, Top 2, Right
  // 3, Bottom 4 gives "margin: 2px 3px 4px 1px;".
  if (!(margins == TRect{}))
    parties += Format(u"style=\"%s: %dpx %dpx %dpx %dpx;\" ",
                      {u"margin", margins.Top, margins.Right, margins.Bottom, margins.Left});
  return parties;
}

std::vector<uint8_t> OctetsPngDe(const TGraphic& graphic) {
  // A picture enlarged for the screen is saved from an unscaled clone; if that raises an
  // Exception, control falls through to the enlarged picture itself.
  if (auto* png = dynamic_cast<const TNVPngImage*>(&graphic); png && png->FUpscaled && !png->FNomRessource.empty()) {
    try {
      return png->CloneNoDPI()->SaveToBytes();
    } catch (const Exception&) {
      // The resource is gone: the picture as it is.
    }
  }
  if (auto* png = dynamic_cast<const TPngImage*>(&graphic)) return png->SaveToBytes();
  // Other kinds of graphic are converted through a temporary PNG, leaving the source untouched.
  TPngImage copie;
  copie.Assign(graphic);
  return copie.SaveToBytes();
}

}  // namespace

std::vector<String>* ListeImagesARecharger() { return gListeImagesARecharger.get(); }

std::vector<String>& CreerListeImagesARecharger() {
  if (!gListeImagesARecharger) gListeImagesARecharger = std::make_unique<std::vector<String>>();
  return *gListeImagesARecharger;
}

// Ends the life of the list, so pointers and references obtained from the two functions above must
// not be kept across this call.
void LibererListeImagesARecharger() { gListeImagesARecharger.reset(); }

String HtmlAttributeValue(StringView texte) {
  String propre;
  propre.reserve(texte.size());
  // Tabs and line breaks are dropped too, not turned into spaces: "a", a line break and "b" give
  // "ab".
  for (char16_t c : texte)
    if (c >= 0x20 && c != 0x7F) propre += c;
  return EchapperXml(propre, true);
}

String GraphicToHtmlImg(const TGraphic* graphic, const TRect& margins, StringView title, StringView id) {
  if (!graphic || graphic->Empty()) return String();
  const std::vector<uint8_t> octets = OctetsPngDe(*graphic);
  if (octets.empty()) return String();
  return Format(u"<img %s src=\"%s%s\"/>",
                {AttributsBaliseImage(margins, title, id), u"data:image/png;base64,", EncoderBase64(octets)});
}

// ---------------------------------------------------------------------------

TGestionCacheImages::TGestionCacheImages(int modeLangue, bool embarque)
    : TAvecInterfaces(true), FModeLangue(modeLangue), FEmbarque(embarque) {
  const struct {
    const char16_t* nom;
    const char16_t* texte;
  } textes[] = {{u"CocheVerte", u"X"},  {u"CocheGrise", u"(X)"},     {u"CocheCroixRouge", u"X"},
                {u"CocheCroixGrise", u"(X)"}, {u"cocheskinee", u"X"}, {u"CocheAbsencePersonnalisee", u"(X)"}};
  // The table holds the name first, but SetTexteRemplacement takes the text first.
  for (const auto& t : textes) SetTexteRemplacement(t.texte, t.nom);
  SetTexteRemplacement(LoadResString(STexteRemplacementPaletteCouleurs), u"PaletteDesCouleurs");
}

TGestionCacheImages::~TGestionCacheImages() {
  // The pointer-keyed links are cleared before the images they point to.
  FTextesRemplacement.clear();
  FClesGraphiques.clear();
  FImages.clear();
  FTraitements.clear();
}

String TGestionCacheImages::GetCleCache(StringView name) {
  return Format(u"%s-#%s", {ClasseDe<TNVPngImage>()->Nom(), name});
}

String TGestionCacheImages::CleLangue(StringView cle) const {
  // The identifier is read at each call, so if it changes, the next request misses and loads a
  // separate image under the new key.
  if (FModeLangue != 1) return String(cle);
  return Format(u"%s-L%s", {cle, LoadResString(SLangueTextesIntegresIdentifiant)});
}

// The cache owns the result: the pointer holds until the image is purged or the cache destroyed.
// If loading or the treatment throws, nothing has been stored yet and the next call tries again.
TGraphic* TGestionCacheImages::GetImage(StringView name) {
  const String cle = GetCleCache(name);
  const String cleLangue = CleLangue(cle);
  if (auto it = FImages.find(cleLangue); it != FImages.end()) {
    TDebuggerListeImage::TraceImgRessource(name);
    return it->second.get();
  }
  RefPtr<ITraitementImage> traitement;
  // A treatment registered without a language wins over one registered for the current language.
  if (auto it = FTraitements.find(cle); it != FTraitements.end()) {
    traitement = it->second;
  } else if (FModeLangue == 1) {
    if (auto itl = FTraitements.find(cleLangue); itl != FTraitements.end()) traitement = itl->second;
  }
  std::unique_ptr<TNVPngImage> image;
  if (traitement) {
    // The treatment names the resource to load, so one resource can serve several cache names,
    // each with its own treatment.
    image = LoadPngFromResource(traitement->GetNomRessource());
    image->FTraitement = traitement;
    image->FNomRessource = String(name);
    image->ExecuterTraitement();
  } else {
    image = LoadPngFromResource(name);
  }
  // Taken before the move below, which leaves `image` null.
  TNVPngImage* resultat = image.get();
  auto& entree = FImages[cleLangue];
  // The entry is normally new and null. If it is occupied, the old link must go before the
  // assignment frees that image, or a later picture at the same address would inherit its text.
  if (entree) FClesGraphiques.erase(entree.get());
  entree = std::move(image);
  // The link uses the key without language, so all language versions of an image share one text.
  if (FTextesRemplacement.contains(cle)) FClesGraphiques[resultat] = cle;
  return resultat;
}

String TGestionCacheImages::GetHtmlImg(StringView name, const TRect& margins, StringView title, StringView id) {
  // Only embedded mode loads the image here; the other form just writes the name in "resourceid".
  if (FEmbarque) return GraphicToHtmlImg(GetImage(name), margins, title, id);
  return Format(u"<img %s %s=\"%s\"/>", {AttributsBaliseImage(margins, title, id), u"resourceid", name});
}

void TGestionCacheImages::AjouterTraitement(StringView key, const RefPtr<ITraitementImage>& traitement) {
  // The first treatment registered for a key stays and later ones are ignored. `key` is a full
  // cache key, as GetCleCache builds it, not a bare name.
  FTraitements.try_emplace(String(key), traitement);
}

void TGestionCacheImages::Purger() {
  const std::vector<String>* liste = ListeImagesARecharger();
  if (!liste) return;
  // The list must hold the keys of FImages, language suffix included. It is not emptied here, so
  // the next purge drops the same images again if they were reloaded.
  for (const String& cle : *liste) {
    auto it = FImages.find(cle);
    if (it == FImages.end()) continue;
    FClesGraphiques.erase(it->second.get());
    FImages.erase(it);
  }
}

String TGestionCacheImages::GetTexteRemplacement(const TGraphic* graphic) {
  // The search is by address, so a copy of a cached image has no text and gives an empty string.
  auto cle = FClesGraphiques.find(graphic);
  if (cle == FClesGraphiques.end()) return String();
  auto texte = FTextesRemplacement.find(cle->second);
  return texte == FTextesRemplacement.end() ? String() : texte->second;
}

void TGestionCacheImages::SetTexteRemplacement(StringView texte, StringView name) {
  // Unlike a treatment, a later text replaces the earlier one, and images already linked to the
  // key show it at once.
  FTextesRemplacement.insert_or_assign(GetCleCache(name), String(texte));
}

RefPtr<IGestionCacheImages> RecenserGestionCacheImages(int modeLangue, bool embarque) {
  RefPtr<IGestionCacheImages> cache(NewObject<TGestionCacheImages>(modeLangue, embarque));
  TSingletonDictionnaireExtensions::AjouterExtensions({IGestionCacheImages::IID}, cache.get());
  return cache;
}
