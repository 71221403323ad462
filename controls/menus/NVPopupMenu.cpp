/*
 * Runs the opening and closing events around the display of a pop-up menu, and separately renders
 * a menu's item tree as HTML rows. Popup calls the two events in a fixed order and checks after
 * each outside call that the menu still exists. HtmlDesItems starts LignesHtml at the root, which
 * calls itself for each level and appends to one shared text.
 */
#include "controls/menus/NVPopupMenu.h"

#include "foundation/texts/EntitesSgml.h"
#include "platform/core/Format.h"
#include "platform/forms/core/FormsApplication.h"

TNVPopupMenu::TNVPopupMenu(TComponent* AOwner) : forms::TPopupMenu(AOwner) { SetOwnerDraw(true); }

TNVPopupMenu::~TNVPopupMenu() = default;

void TNVPopupMenu::DoPopupClosed() {
  if (OnPopupClosed) OnPopupClosed(this);
}

void TNVPopupMenu::Popup(int X, int Y) {
  // No window system: no menu to show.
  if (!forms::Application()) return;
  // A handler or the chosen item's click may destroy this menu; the reference then becomes empty
  // and no member is touched any more.
  TComponentRef<TNVPopupMenu> vivant(this);
  if (OnInitBeforePopup) OnInitBeforePopup(this);
  if (!vivant) return;
  try {
    forms::TPopupMenu::Popup(X, Y);
  } catch (...) {
    if (vivant) DoPopupClosed();
    throw;
  }
  if (vivant) DoPopupClosed();
}

forms::TBitmap* TNVPopupMenu::AjouterBitmap(std::unique_ptr<forms::TBitmap> ABitmap) {
  FBitmaps.push_back(std::move(ABitmap));
  return FBitmaps.back().get();
}

namespace {

// Whether the item or one of its ancestors is hidden.
bool CacheOuAncetreCache(const ::TMenuItem* AItem) {
  // The walk stops before the item without a parent, so the root's own visibility is not
  // considered.
  for (const ::TMenuItem* i = AItem; i && i->Parent(); i = i->Parent())
    if (!i->Visible()) return true;
  return false;
}

// APremiere is shared by the whole recursion: only the first row of the table gets the top border,
// not the first of each sub-menu.
void LignesHtml(const ::TMenuItem* AParent, int AProfondeur, String& ALignes, bool& APremiere) {
  for (int i = 0; i < AParent->Count(); ++i) {
    const ::TMenuItem* item = AParent->Items(i);
    String style = Format(u"padding-left: %dpx;", {AProfondeur * 20});
    if (!item->OnClick && item->Count() == 0) style += u"text-align: center; font-weight: bold;";
    if (CacheOuAncetreCache(item))
      style += u"color: red;";
    else if (!item->Enabled())
      style += u"color: gray;";
    if (APremiere) style += u"border-top: 1px;";
    APremiere = false;
    String texte;
    if (item->IsLine()) {
      texte = u"-----------------";
    } else {
      texte = item->Caption();
      // The accelerator mark goes before the escaping, which writes ampersands of its own: "&Open"
      // becomes "Open". Only the first one is removed.
      const size_t et = texte.find(u'&');
      if (et != String::npos) texte.erase(et, 1);
      texte = EchapperXml(texte, true);
    }
    String bloc = u"border-color: gray; padding-left: 5px; padding-right: 5px;";
    bloc += (i == AParent->Count() - 1 || item->Count() > 0) ? u"border-width: 0 1 1 1px;" : u"border-width: 0 1 0 1px;";
    String cellules = Format(u"<td style=\"%s\"><div style=\"%s\">%s</div></td>", {style, bloc, texte});
    if (item->ShortCut() != scNone) cellules += Format(u"<td>%s</td>", {ShortCutToText(item->ShortCut())});
    ALignes += Format(u"<tr>%s</tr>", {cellules});
    LignesHtml(item, AProfondeur + 1, ALignes, APremiere);
  }
}

}  // namespace

String HtmlDesItems(::TMenu* AMenu) {
  if (!AMenu || AMenu->Items()->Count() == 0) return {};
  String lignes;
  bool premiere = true;
  LignesHtml(AMenu->Items(), 0, lignes, premiere);
  return u"<table cellpadding=\"0\">" + lignes + u"</table>";
}
