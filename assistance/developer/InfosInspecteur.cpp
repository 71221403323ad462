/*
 * Reads the state of a control and turns it into text and HTML for the inspector. JournalPolice
 * and JournalDisposition append lines to a journal supplied by the caller, and its Html method
 * then lays them out in pairs, so the order of the calls decides the place of each line.
 * HtmlEfficience walks a container's descendants, counts them by class and has TexteEfficience
 * colour the ratios. The one shared state is the table of registered unit names, which a mutex
 * guards for both writing and reading.
 */
#include "assistance/developer/InfosInspecteur.h"

#include <map>
#include <mutex>
#include <utility>

#include "assistance/developer/SondesControles.h"
#include "controls/titles/NVPanelTitre.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

// The mutex and the map are local statics, built on first use. A class can therefore be registered
// from another static initialiser, whatever the order in which the program's units are
// initialised.
std::mutex& VerrouUnites() {
  static std::mutex m;
  return m;
}
std::map<const TClasse*, String>& Unites() {
  static std::map<const TClasse*, String> u;
  return u;
}

// Climbs from the control to its top-most parent: a control whose own Visible is true still counts
// as hidden when it sits on a hidden panel.
bool VisibleAvecParents(const TControl* AControle) {
  for (const TControl* c = AControle; c; c = c->Parent())
    if (!c->Visible()) return false;
  return true;
}

struct TypeInfoCtrl {
  int32_t NbVisibles = 0;
  int32_t NbInvisibles = 0;
};

// Adds the whole subtree to AClasses without counting AConteneur itself. The search is linear so
// that classes stay in the order they are first met, which becomes the order of the table's rows.
// Since visibility is tested up to the top, a hidden container makes all of its descendants count
// as hidden.
void CompterDescendants(const TWinControl* AConteneur, std::vector<std::pair<String, TypeInfoCtrl>>& AClasses) {
  for (int i = 0; i < AConteneur->ControlCount(); ++i) {
    const TControl* c = AConteneur->Controls(i);
    const String classe = c->ClassName();
    auto it = AClasses.begin();
    while (it != AClasses.end() && it->first != classe) ++it;
    if (it == AClasses.end()) it = AClasses.insert(AClasses.end(), {classe, TypeInfoCtrl{}});
    if (VisibleAvecParents(c))
      ++it->second.NbVisibles;
    else
      ++it->second.NbInvisibles;
    // The iterator must not be used after this call: the recursion may insert a class into the
    // vector and invalidate it. The IsWindowed test is what makes the static_cast valid.
    if (c->IsWindowed()) CompterDescendants(static_cast<const TWinControl*>(c), AClasses);
  }
}

String VideSiZero(int AValeur) { return AValeur == 0 ? String() : IntToStr(AValeur); }

}  // namespace

void EnregistrerUniteClasse(const TClasse* AClasse, StringView AUnite) {
  std::lock_guard<std::mutex> verrou(VerrouUnites());
  // Registering the same class again replaces its unit name.
  Unites()[AClasse] = String(AUnite);
}

String UniteDeClasse(const TClasse* AClasse) {
  if (!AClasse) return {};
  {
    // The block limits the lock to the lookup; the result is copied before the lock is released.
    std::lock_guard<std::mutex> verrou(VerrouUnites());
    const auto it = Unites().find(AClasse);
    if (it != Unites().end()) return it->second;
  }
  const String& nom = AClasse->Nom();
  // The "T" is removed only before a capital from A to Z: TFoo gives Foo, while Table and a lone T
  // are returned whole.
  if (nom.size() > 1 && nom[0] == u'T' && nom[1] >= u'A' && nom[1] <= u'Z') return nom.substr(1);
  return nom;
}

// ---------------------------------------------------------------------------

void TJournalProprietes::AjouterInfo(StringView ACle, StringView AValeur) {
  FLignes.push_back({Format(u"%13s : %s", ACle, AValeur), false});
}

void TJournalProprietes::AjouterAnomalie(StringView ATexte) { FLignes.push_back({String(ATexte), true}); }

String TJournalProprietes::Html() const {
  String html = u"<table style=\"width: 100%;\">";
  // Takes the lines two by two: five lines give three rows, the last with a single cell.
  for (size_t i = 0; i < FLignes.size(); i += 2) {
    // The doubled percent sign is needed because the string goes through Format, which writes it
    // as "50%".
    String ligne = Format(FLignes[i].Anomalie ? u"<td style=\"width: 50%%; color: red;\">%s</td>"
                                              : u"<td style=\"width: 50%%;\">%s</td>",
                          FLignes[i].Texte);
    if (i + 1 < FLignes.size())
      ligne += Format(FLignes[i + 1].Anomalie ? u"<td style=\"color: red;\">%s</td>" : u"<td>%s</td>",
                      FLignes[i + 1].Texte);
    html += Format(u"<tr>%s</tr>", ligne);
  }
  return html + u"</table>";
}

String TexteAnchors(TAnchors AAnchors) {
  String texte;
  if (AAnchors.Contains(akLeft)) texte += u"akLeft,";
  if (AAnchors.Contains(akTop)) texte += u"akTop,";
  if (AAnchors.Contains(akRight)) texte += u"akRight,";
  if (AAnchors.Contains(akBottom)) texte += u"akBottom,";
  // Removes the comma left by the last name. The test matters because pop_back on an empty string
  // is undefined; an empty set gives an empty text.
  if (!texte.empty()) texte.pop_back();
  return texte;
}

bool EstDelegue(const TControl* AControle) {
  if (!AControle) return false;
  // A control without a parent, or whose parent is not a title band, is not concerned.
  const auto* bande = dynamic_cast<const TNVCustomPanelTitre*>(AControle->Parent());
  if (!bande) return false;
  // The bounds are inclusive and the loop steps by one, so a zone numbered outside this range
  // would not be searched and its controls would be reported as delegated. Empty entries are
  // skipped.
  for (int zone = TNVCustomPanelTitre::kZoneGauche; zone <= TNVCustomPanelTitre::kZoneCentre; ++zone)
    for (const auto& ref : bande->Zone(zone))
      if (ref && ref->FCtrl == AControle) return false;
  for (int n = 1; n <= 9; ++n)
    if (bande->BoutonStandard(n) == AControle) return false;
  if (AControle == bande->GlypheControle() || AControle == bande->BoutonDeploiement()) return false;
  // The band's own separators are laid out by it too.
  return dynamic_cast<const TTitleSep*>(AControle) == nullptr;
}

String NomControle(const TControl* AControle) {
  const String nom = AControle->Name().empty() ? LoadResString(SInspecteurPasDeNom) : AControle->Name();
  return nom + u": " + AControle->ClassName();
}

void JournalPolice(TControl* AControle, TJournalProprietes& AJournal) {
  AJournal.AjouterInfo(u"ParentFont", AControle->ParentFont() ? u"True" : u"False");
  TFont& f = AControle->Font();
  // A font height may be negative, so its absolute value is shown: -12 is written 12px.
  AJournal.AjouterInfo(u"Font", Format(u"%s (%d) %dpx, %s", f.Name(), f.Size(), f.Height() < 0 ? -f.Height() : f.Height(),
                                       ColorToString(f.Color())));
  if (!AControle->Hint().empty()) {
    AJournal.AjouterInfo(u"Hint", AControle->Hint());
    // The hint then appears twice: as an ordinary line, and in red because it is set but not
    // enabled for display.
    if (!AControle->ShowHint()) AJournal.AjouterAnomalie(LoadResString(SInspecteurHintSansShowHint) + AControle->Hint());
  }
}

void JournalDisposition(TControl* AControle, TJournalProprietes& AJournal) {
  if (EstDelegue(AControle)) AJournal.AjouterAnomalie(LoadResString(SInspecteurDelegateCtrlPos));
  // For the other alignments the word "Align" replaces the anchors. Here alCustom is reported
  // whatever its anchors, and alNone as soon as they differ from left and top: akLeft, akTop and
  // akRight give the anomaly with "[akLeft,akTop,akRight]".
  if (AControle->Align() == alNone || AControle->Align() == alCustom) {
    const String ancres = TexteAnchors(AControle->Anchors());
    if (AControle->Align() == alCustom || AControle->Anchors() != TAnchors{akLeft, akTop})
      AJournal.AjouterAnomalie(Format(SInspecteurAnchorsDpi, ancres));
    else
      AJournal.AjouterInfo(u"Anchors", ancres);
  } else {
    AJournal.AjouterInfo(u"Anchors", u"Align");
  }
  // The form library keeps no scaling flags: none to show.
  AJournal.AjouterInfo(u"ScalingFlags", u"aucun");
  AJournal.AjouterInfo(u"CurrentPPI", IntToStr(AControle->CurrentPPI()));
  AJournal.AjouterInfo(u"Tag", IntToStr(static_cast<int64_t>(AControle->Tag())));
  if (AControle->Color() == AControle->Font().Color()) AJournal.AjouterAnomalie(LoadResString(SInspecteurCouleursEgales));
  // The cast and the lines below need a windowed control; graphic controls skip them. Handle is
  // read only when one is allocated.
  if (AControle->IsWindowed()) {
    auto* fenetre = static_cast<TWinControl*>(AControle);
    AJournal.AjouterInfo(u"TabOrder", IntToStr(fenetre->TabOrder()));
    AJournal.AjouterInfo(u"Handle", fenetre->HandleAllocated() ? UIntToStr(static_cast<uint64_t>(fenetre->Handle()))
                                                               : String(u"NOT ALLOCATED"));
    if (EtatFenetreDesynchronise(fenetre)) AJournal.AjouterAnomalie(LoadResString(SInspecteurDesynchronisation));
    if (ControleSeulAlClient(fenetre)) AJournal.AjouterAnomalie(LoadResString(SInspecteurSeulAlClient));
  }
  TSizeConstraints& k = AControle->Constraints();
  // The line is left out when the four limits are zero. A minimum width of 100 alone gives "W(100
  // > 0) , H(0 > 0 )".
  if (k.MinWidth() + k.MaxWidth() + k.MinHeight() + k.MaxHeight() != 0)
    AJournal.AjouterInfo(u"Constraints", Format(u"W(%d > %d) , H(%d > %d )", k.MinWidth(), k.MaxWidth(),
                                                k.MinHeight(), k.MaxHeight()));
}

TEtatsBornes EtatsBornes(TAlign AAlign) {
  TEtatsBornes e;
  // The pairs follow the axis along which the control is stretched. With alTop, Left and Width are
  // locked while Top and Height stay open; alLeft does the reverse; alClient locks all four, and
  // alNone or alCustom leaves them open.
  e.Left = e.Width = !(AAlign == alTop || AAlign == alBottom || AAlign == alClient);
  e.Top = e.Height = !(AAlign == alLeft || AAlign == alRight || AAlign == alClient);
  return e;
}

String LibelleDebugGenerique(TypeDebugGenerique AType) {
  switch (AType) {
    case dgErreur: return u"Erreur";
    case dgRecommande: return u"Recommandation";
    case dgInfosColonnes: return u"InfoColonnes";
    case dgInfosMenu: return u"Menu";
    case dgInfos: return u"Infos";
  }
  return {};
}

String TexteEfficience(int AVisibles, int AInvisibles) {
  // Also avoids a division by zero below.
  if (AVisibles + AInvisibles == 0) return u".";
  // Computed on 64 bits so that multiplying by 100 cannot overflow. The division truncates before
  // the thresholds are tested: 149 shown out of 300 is 49%, hence orange, and 2 out of 7 is 28%,
  // hence red.
  const int64_t p = static_cast<int64_t>(AVisibles) * 100 / (static_cast<int64_t>(AVisibles) + AInvisibles);
  const String texte = IntToStr(p) + u"%";
  if (p < 30)
    return Format(u"<span style=\"font-weight: bold; background-color: red; color: white;\">%s</span>", texte);
  if (p < 50)
    return Format(u"<span style=\"font-weight: bold; background-color: orange; color: white;\">%s</span>", texte);
  return texte;
}

String HtmlEfficience(TControl* AControle) {
  if (!AControle || !AControle->IsWindowed()) return {};
  std::vector<std::pair<String, TypeInfoCtrl>> classes;
  CompterDescendants(static_cast<TWinControl*>(AControle), classes);
  if (classes.empty()) return {};
  String lignes;
  int visibles = 0, invisibles = 0;
  // Each class gives one row, and the last row starts with the number of classes. Three shown
  // TPanel and one hidden TLabel give 100% and 0%, then the totals 2, 3, 1 and 75%, the latter
  // computed from the sums and not from the rows' percentages.
  for (const auto& [classe, info] : classes) {
    lignes += Format(u"<tr><td style=\"text-align: left;\">%s</td><td>%s</td><td>%s</td><td>%s</td></tr>", classe,
                     VideSiZero(info.NbVisibles), VideSiZero(info.NbInvisibles),
                     TexteEfficience(info.NbVisibles, info.NbInvisibles));
    visibles += info.NbVisibles;
    invisibles += info.NbInvisibles;
  }
  return Format(
      u"<table border=\"1\" style=\"text-align: center;\"><tr><th>CLASS</th><th>VISIBLE</th><th>INVISIBLE</th>"
      u"<th>EFFICACITE</th></tr>%s<tr><th>%d</th><th>%d</th><th>%d</th><th>%s</th></tr></table>",
      lignes, static_cast<int>(classes.size()), visibles, invisibles, TexteEfficience(visibles, invisibles));
}

// Both texts are inserted as they stand, so the caller must pass valid HTML.
String HtmlSectionDebug(StringView ATitre, StringView AHtml) {
  return Format(u"<div style=\"text-decoration: underline; font-weight: bold;font-size: 9pt; margin-bottom: 6px;\">"
                u"%s</div>",
                ATitre) +
         String(AHtml);
}
