/*
 * Reads journal pages as XML and shows them in a list, newest event first. RassemblerPageJournal
 * joins successive files of the source into one document and records where each page starts;
 * Actualiser stores that document and its event nodes, then Afficher sets the rows and the
 * navigation buttons. The columns hold no text: at each painting they ask the frame, which reads
 * it from the nodes. FDebutsPages and FPageCourante link the buttons to the reading, so a page is
 * reachable only once the page before it has been read.
 */
#include "console/journal/FrameJournalDesEvenements.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <algorithm>

#include "application/objects/I_EvenementJournal.h"
#include "application/update/EvenementsJournalSvcMaj.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/html/NVHTMLUtils.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/MetaInfo.h"
#include "foundation/system/I_Progression.h"
#include "foundation/texts/DateFormat.h"
#include "foundation/texts/Horloges.h"
#include "grid/core/NorvaneListe.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeColonnesClientGraphique.h"
#include "internet/sending/ResultatEnvoiMailServeur.h"
#include "listparts/columns/ElargissementColonne.h"
#include "serialisation/formatters/FSSerialisationXml.h"

using namespace forms;

namespace {

// A joined page holds several EVENTS elements under ROOT; this path gathers the events of all of
// them, in document order.
constexpr StringView kCheminEvenements = u"/ROOT/EVENTS/EVENT";
constexpr int kHauteurPanelBoutonsJournal = 34;
constexpr TColor kSansCouleurGlyphe = static_cast<TColor>(0x1FFFFFFF);

// Null while no sender is registered. The frame reads it in its constructor to show or hide the
// button, so the registration must come before the frame is created.
TEnvoiJournalAssistance gEnvoiJournalAssistance = nullptr;
NV_JONCTION_PROCESSUS(gEnvoiJournalAssistance, gEnvoiJournalAssistance);

// The send glyph of the icon font, for a build whose resources lack the picture.
constexpr TypeCodeChar kGlypheEnvoyer = 0xF1D9;

// Tries a real load: an exception or a width of zero counts as an absent picture, and the caller
// falls back on the icon font.
bool RessourceImagePresente(StringView ANom) {
  try {
    TNVPngImage image;
    image.LoadFromResourceNameNoDPI(ANom);
    return image.Width() > 0;
  } catch (const Exception&) {
    return false;
  }
}

// The child element's text, empty when there is none.
String TexteEnfant(TDomNoeud AParent, StringView ANom, bool ADernier) {
  TDomNoeud trouve;
  // Looks at direct children only. Without ADernier the loop stops at the first match; with it, a
  // later match replaces the earlier one.
  for (TDomNoeud e = AParent.PremierEnfant(); e; e = e.Suivant()) {
    if (!e.EstElement() || !e.NomEst(ANom)) continue;
    trouve = e;
    if (!ADernier) break;
  }
  return trouve ? trouve.Texte() : String();
}

// Reads exactly ANombre digits and moves AIndice past them. On a missing or foreign character it
// clears AOk and answers 0. AOk is never set back to true, so a caller can chain several reads and
// test it once.
int LireChiffres(StringView ATexte, size_t& AIndice, int ANombre, bool& AOk) {
  int v = 0;
  for (int k = 0; k < ANombre; ++k, ++AIndice) {
    if (AIndice >= ATexte.size() || ATexte[AIndice] < u'0' || ATexte[AIndice] > u'9') {
      AOk = false;
      return 0;
    }
    v = v * 10 + (ATexte[AIndice] - u'0');
  }
  return v;
}

// Makes a message fit on one line: a CR LF pair gives one space, a lone CR or LF one space too, so
// "a\r\nb\nc" becomes "a b c".
String RemplacerSautsDeLigne(String ATexte) {
  String r;
  r.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') {
      r += u' ';
      ++i;
    } else if (ATexte[i] == u'\r' || ATexte[i] == u'\n') {
      // XML reading turns a written CR LF into LF: a lone break is one too.
      r += u' ';
    } else {
      r += ATexte[i];
    }
  }
  return r;
}

// The level's picture, or a drawn mark when the picture is not among the resources.
void DessinerNiveau(TCanvas& ACanvas, const TRect& ARect, int32_t ANiveau, int AEchelle) {
  static constexpr StringView kImages[] = {u"EvenementInformation", u"EvenementAvertissement", u"EvenementErreur"};
  // Both tables below are indexed by the level, so an unknown one (-1) leaves here and the cell
  // keeps only its background.
  if (ANiveau < 0 || ANiveau > 2) return;
  try {
    if (TGraphic* image = GetCachedImage(kImages[ANiveau]); image && image->Width() > 0) {
      // The picture is made for 96 PPI: it grows with the list's scale.
      const int largeur = MulDiv(image->Width(), AEchelle, 96), hauteur = MulDiv(image->Height(), AEchelle, 96);
      // Centres the scaled picture in the cell: one 16 pixels wide at a scale of 144 is drawn 24
      // wide.
      const int x = ARect.Left + (ARect.Width() - largeur) / 2, y = ARect.Top + (ARect.Height() - hauteur) / 2;
      if (largeur == image->Width() && hauteur == image->Height())
        ACanvas.Draw(x, y, image);
      else
        ACanvas.StretchDraw(TRect{x, y, x + largeur, y + hauteur}, image);
      return;
    }
  } catch (const Exception&) {
    // Drawn below.
  }
  // A TColor is written blue, green, red: the last entry, for errors, has D0 as its red part.
  static constexpr TColor kCouleurs[] = {static_cast<TColor>(0xC07A1E), static_cast<TColor>(0x1E9BE8),
                                         static_cast<TColor>(0x2A2AD0)};
  // The disc's diameter follows the scale, 10 at 96 and 16 at 144, but stays 2 below the smaller
  // side of the cell. A cell too small for it gets no mark.
  const int d = std::min({ARect.Width(), ARect.Height(), 12 * AEchelle / 96}) - 2;
  if (d <= 2) return;
  const int x = ARect.Left + (ARect.Width() - d) / 2;
  const int y = ARect.Top + (ARect.Height() - d) / 2;
  ACanvas.Pen().Color = kCouleurs[ANiveau];
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = kCouleurs[ANiveau];
  ACanvas.Ellipse(x, y, x + d, y + d);
}

// A column that paints its cells from the frame's current page instead of storing texts. It keeps
// a plain pointer to the frame, which must therefore outlive any painting of the list.
class TInfoColonneListeEvenements : public TNVInfoColonneSuppressionDefinirColonnesAEradiquer {
  NV_OBJET(TInfoColonneListeEvenements, TNVInfoColonneSuppressionDefinirColonnesAEradiquer);

 public:
  TInfoColonneListeEvenements(TFrameJournalDesEvenements* AFiche, TNVSkinListe* AListe,
                              TypeColListeEvenements AColonne, StringView ANom, int32_t ALargeur, StringView ATitre)
      : FFiche(AFiche), FColonne(AColonne) {
    TObjetsColonne objets;
    CreateNom(AListe, objets, ANom, ALargeur, u"");
    TitreLong = String(ATitre);
    TitreCourt = String(ATitre);
  }

  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOstraDrawState AState) override {
    TNorvaneListe* grille = OstraStringList;
    TCanvas* c = GetCanvas();
    if (!grille || !c) return;
    const int ligne = ARow - grille->FixedRows();
    // Included before the colours are asked for, so that the background and the text are chosen
    // from the same state.
    AState.Include(gdNotEditable);
    auto* peintre = dynamic_cast<TPeintreCellules*>(grille->PeintreCellules());
    c->Brush().Style = bsSolid;
    c->Brush().Color = peintre ? peintre->CouleurFondEtat(AState) : clWhite;
    // The background is filled before the line is tested, so a row without an event is still
    // cleared of its former content.
    c->FillRect(ARect);
    if (ligne < 0 || ligne >= FFiche->NombreLignes()) return;
    if (FColonne == colNiveau) {
      // Scaling 96 itself gives the scale in the unit DessinerNiveau expects, where 96 means the
      // original size.
      DessinerNiveau(*c, ARect, NiveauEvenement(FFiche->EvenementDeLigne(ligne)), grille->Echelle(96));
      return;
    }
    const String texte = FFiche->TexteCellule(FColonne, ligne);
    if (texte.empty()) return;
    const TColor normal = grille->Font().Color();
    c->Font().SetColor(peintre ? peintre->CouleurTexteEtat(AState, normal) : normal);
    c->Brush().Style = bsClear;
    TRect r = ARect;
    r.Left += grille->Echelle(4);
    r.Right -= grille->Echelle(2);
    TTextFormat format{tfNoPrefix, tfEndEllipsis, tfSingleLine, tfVerticalCenter};
    format.Include(FColonne == colMessage ? tfLeft : tfCenter);
    // TextRect takes its text by reference, so it is given a copy rather than the constant.
    String s = texte;
    c->TextRect(r, s, format);
  }

 private:
  TFrameJournalDesEvenements* FFiche;
  TypeColListeEvenements FColonne;
};

// Shows the endless wait form of the registered progression factory, if any, for its life.
class TPatienceJournal {
 public:
  TPatienceJournal() {
    RefPtr<IFabriqueProgression> fabrique;
    if (!TSingletonDictionnaireExtensions::TryGet(fabrique) || !fabrique) return;
    try {
      FProgression = fabrique->CreerProgression(TNVPatienceOptions{NVPOInfinie}, String());
      if (FProgression) FProgression->Afficher();
    } catch (const Exception&) {
      // The wait form is a convenience: when it cannot be created or shown, the journal is read
      // without it.
      FProgression = nullptr;
    }
  }
  ~TPatienceJournal() {
    // An exception must not leave a destructor, least of all while another one is unwinding the
    // reading.
    try {
      if (FProgression) FProgression->Masquer();
    } catch (const Exception&) {
    }
  }
  // A copy would hide the form at its own end, while the original still needs it.
  TPatienceJournal(const TPatienceJournal&) = delete;
  TPatienceJournal& operator=(const TPatienceJournal&) = delete;

 private:
  RefPtr<IProgression> FProgression;
};

}  // namespace

// Takes effect on the click of an existing frame, but the button's visibility changes only in
// frames created afterwards. Passing null withdraws the sender.
void EnregistrerEnvoiJournalAssistance(TEnvoiJournalAssistance AEnvoi) { gEnvoiJournalAssistance = AEnvoi; }

// ---------------------------------------------------------------------------
// Reading a page

std::vector<TDomNoeud> EvenementsDePage(const TDomDocument& APage) {
  if (!APage.Racine()) return {};
  return APage.SelectionnerNoeuds(kCheminEvenements);
}

// Only the exact text "true" announces another file; a missing element or any other value ends the
// reading.
bool JournalSuivantDePage(const TDomDocument& APage) {
  if (!APage.Racine()) return false;
  TDomNoeud n = APage.SelectionnerNoeud(u"/ROOT/JOURNALSUIVANT");
  return n && n.Texte() == u"true";
}

// Joins files from ADebuts[APage] on until the limit, and appends the start of the next page when
// events remain. If the limit were 100 and the files held 60, 30 and 20 events, page 0 would take
// files 0 and 1, since 90 + 20 passes 100, and ADebuts would go from {0} to {0, 2}. A first file
// larger than the limit is still taken whole.
TDomDocument RassemblerPageJournal(ISourceJournalEvenements* ASource, const std::vector<String>& ACategories,
                                   const std::vector<String>& ADescripteur, std::vector<int32_t>& ADebuts,
                                   int32_t APage) {
  if (!ASource || APage < 0 || static_cast<size_t>(APage) >= ADebuts.size()) return {};
  try {
    int32_t i = ADebuts[static_cast<size_t>(APage)];
    TDomDocument document =
        ADescripteur.empty() ? ASource->GetDocumentJournal(ACategories, i) : ASource->GetDocumentExtractionJournal(ADescripteur);
    // Works on a copy cut after this page, so an exception leaves ADebuts as it was. Starts beyond
    // the next page are dropped and found again as the user advances.
    std::vector<int32_t> debuts(ADebuts.begin(), ADebuts.begin() + APage + 1);
    if (!document.Racine()) {
      // Without a document the list ends at this page: no later start is offered.
      ADebuts = std::move(debuts);
      return {};
    }
    const bool debutSuivantConnu = ADebuts.size() > static_cast<size_t>(APage) + 1;
    const int32_t debutSuivant = debutSuivantConnu ? ADebuts[static_cast<size_t>(APage) + 1] : 0;
    size_t n = EvenementsDePage(document).size();
    size_t m = 0;
    bool suivant = JournalSuivantDePage(document);
    while (suivant) {
      ++i;
      TDomDocument autre = ASource->GetDocumentJournal(ACategories, i);
      m = EvenementsDePage(autre).size();
      // A known start ends the page where it ended before. Otherwise the
      // page is full when this file's events would pass the limit; a file
      // without events never ends it (the older files would be lost).
      if (debutSuivantConnu ? i >= debutSuivant : (m > 0 && n + m > static_cast<size_t>(kEvenementsMaxParPage)))
        break;
      if (m > 0) {
        TDomNoeud evenements = autre.SelectionnerNoeud(u"/ROOT/EVENTS");
        TDomNoeud racine = document.Racine();
        // Files come from newest to oldest, so each older one goes before what is already there
        // and the document runs from oldest to newest. The node is cloned with its children
        // because it belongs to the other document, which ends with this turn of the loop.
        racine.InsererAvant(evenements.Cloner(true), racine.PremierEnfant());
        n += m;
        // Marks the file as taken; after the loop, m is above zero only when a file with events
        // was read but left for the next page.
        m = 0;
      }
      // Asked of the file just read: the joined document still carries the answer of its first
      // file.
      suivant = JournalSuivantDePage(autre);
    }
    if (m > 0) debuts.push_back(i);
    ADebuts = std::move(debuts);
    return document;
  } catch (const Exception&) {
    return {};
  } catch (const std::exception&) {
    return {};
  }
}

// Answers false on any deviation and writes AUtcMs only on success. "2024-03-05T14:30:00.25+02:00"
// gives 250 milliseconds and an offset of 120 minutes, hence 12:30:00.250 UTC. Without a zone the
// time is taken as UTC. A leading minus sign is refused, since the year must begin with a digit.
bool LireDateXsd(StringView ATexte, int64_t& AUtcMs) {
  // [-]YYYY-MM-DDThh:mm:ss[.f+][Z|(+|-)hh:mm]
  size_t i = 0;
  bool ok = true;
  SYSTEMTIME t;
  t.wYear = static_cast<uint16_t>(LireChiffres(ATexte, i, 4, ok));
  // Shares ok with the digit reads, so one test after the seconds covers the whole fixed part.
  auto separateur = [&](char16_t c) {
    if (i < ATexte.size() && ATexte[i] == c) ++i;
    else ok = false;
  };
  separateur(u'-');
  t.wMonth = static_cast<uint16_t>(LireChiffres(ATexte, i, 2, ok));
  separateur(u'-');
  t.wDay = static_cast<uint16_t>(LireChiffres(ATexte, i, 2, ok));
  separateur(u'T');
  t.wHour = static_cast<uint16_t>(LireChiffres(ATexte, i, 2, ok));
  separateur(u':');
  t.wMinute = static_cast<uint16_t>(LireChiffres(ATexte, i, 2, ok));
  separateur(u':');
  t.wSecond = static_cast<uint16_t>(LireChiffres(ATexte, i, 2, ok));
  if (!ok) return false;
  if (i < ATexte.size() && ATexte[i] == u'.') {
    ++i;
    // The weights go 100, 10, 1, then 0: digits after the third are read but count for nothing, so
    // ".1239" gives 123.
    int poids = 100, ms = 0;
    const size_t debut = i;
    while (i < ATexte.size() && ATexte[i] >= u'0' && ATexte[i] <= u'9') {
      ms += (ATexte[i] - u'0') * poids;
      poids /= 10;
      ++i;
    }
    // A point must be followed by at least one digit.
    if (i == debut) return false;
    t.wMilliseconds = static_cast<uint16_t>(ms);
  }
  int64_t decalageMinutes = 0;
  if (i < ATexte.size() && ATexte[i] == u'Z') {
    ++i;
  } else if (i < ATexte.size() && (ATexte[i] == u'+' || ATexte[i] == u'-')) {
    const int64_t signe = ATexte[i] == u'-' ? -1 : 1;
    ++i;
    const int h = LireChiffres(ATexte, i, 2, ok);
    separateur(u':');
    const int mn = LireChiffres(ATexte, i, 2, ok);
    if (!ok || h > 14 || mn > 59) return false;
    decalageMinutes = signe * (h * 60 + mn);
  }
  // Text left after the zone makes the whole date unreadable.
  if (i != ATexte.size()) return false;
  // 24:00:00 is the end of the day in XML Schema; leap seconds are not kept.
  if (t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59) return false;
  try {
    // The written time is ahead of UTC by its offset, so the offset is subtracted; a negative one
    // is thereby added.
    AUtcMs = SystemTimeEnMs(t) - decalageMinutes * 60000;
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// An event without a date shows an empty cell, while a date that cannot be read or converted shows
// a message instead.
String TexteDateEvenement(TDomNoeud AEvenement) {
  const String texte = TexteEnfant(AEvenement, u"DATE", false);
  if (texte.empty()) return {};
  int64_t ms = 0;
  if (!LireDateXsd(texte, ms)) return LoadResString(SJournalDateIllisible);
  try {
    // The stored instant is UTC and is shown in local time; in the format, "ddddd" is the short
    // date and "nn" the minutes.
    const TDateTime locale = UtcMsEnDateTime(ms, false);
    return FormaterDateHeure(u"ddddd hh:nn:ss", locale, ParametresDate());
  } catch (const Exception&) {
    return LoadResString(SJournalDateIllisible);
  }
}

// The class name comes from the document, so it is checked before an object is built from it: only
// descendants of the two event classes pass. An empty or unknown name is refused.
bool ClasseEvenementJournalAdmise(StringView ANomClasse) {
  if (ANomClasse.empty()) return false;
  TSectionMetaInfo section;
  RefPtr<IMetaInfoClasse> meta = QueryRef<IMetaInfoClasse>(TSingletonMetaInfo::GetMetaInfoParNom(ANomClasse));
  if (!meta) return false;
  const TClasse* classe = meta->GetClasse();
  return classe && (classe->HeriteDe(ClasseDe<TEvenementJournalSvcMaj>()) ||
                    classe->HeriteDe(ClasseDe<TResultatEnvoiCourrier>()));
}

String TexteMessageEvenement(TDomNoeud AEvenement) {
  if (!AEvenement) return {};
  try {
    // The object's own text is preferred. A missing attribute, a refused class, an object that is
    // no journal event or an exception all lead to the MESSAGE element.
    if (AEvenement.AAttribut(u"metainfo") && ClasseEvenementJournalAdmise(AEvenement.Attribut(u"metainfo"))) {
      RefPtr<IInterface> objet = TFSSerialisationXml::DeserialiserDepuisXml(AEvenement);
      if (RefPtr<IEvenementJournal> evenement = QueryRef<IEvenementJournal>(objet)) return evenement->TexteJournal();
    }
  } catch (const Exception&) {
    // The MESSAGE text below.
  }
  return TexteEnfant(AEvenement, u"MESSAGE", false);
}

// An event may hold several CATEGORIE elements: the last one is shown, whereas date, status and
// message take the first.
String TexteCategorieEvenement(TDomNoeud AEvenement) { return TexteEnfant(AEvenement, u"CATEGORIE", true); }

// The comparison is with the exact text: "3", " 1" or a missing status gives -1, which has neither
// mark nor hint.
int32_t NiveauEvenement(TDomNoeud AEvenement) {
  const String statut = TexteEnfant(AEvenement, u"STATUT", false);
  if (statut == u"0") return 0;
  if (statut == u"1") return 1;
  if (statut == u"2") return 2;
  return -1;
}

// ---------------------------------------------------------------------------
// TFrameJournalDesEvenements

TFrameJournalDesEvenements::TFrameJournalDesEvenements(TComponent* AOwner) : TNVSkinFrame(AOwner) {
  // The design size is the least the tab asks of the main window: within its
  // content area at its default size, so that no scroll bar cuts the buttons.
  SetBounds(0, 0, 600, 420);
  SetAutoScroll(false);
  // Created before the controls because the resize handler uses it as soon as the button panel and
  // the list exist.
  FElargissements = std::make_unique<TTableElargissementsColonnes>();

  PanelBoutons = new TNVSkinPanel(this);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetAlign(alBottom);
  PanelBoutons->SetHeight(kHauteurPanelBoutonsJournal);

  BtnAssistance = new TNVFlatBoutonImage(this);
  BtnAssistance->SetParent(PanelBoutons);
  BtnAssistance->SetBounds(6, 5, 24, 24);
  if (RessourceImagePresente(u"EnvoyerJournalZir"))
    BtnAssistance->SetImageRessource(u"EnvoyerJournalZir");
  else
    BtnAssistance->SetArdelFontCode(kGlypheEnvoyer, kSansCouleurGlyphe);
  BtnAssistance->SetHint(LoadResString(SJournalEnvoyerAssistance));
  BtnAssistance->SetShowHint(true);
  BtnAssistance->OnClick = TNotifyEvent(this, &TFrameJournalDesEvenements::BtnAssistanceClick);
  BtnAssistance->SetVisible(gEnvoiJournalAssistance != nullptr);

  BtnRafraichir = new TNVButton(this);
  BtnRafraichir->SetParent(PanelBoutons);
  BtnRafraichir->SetAlign(alRight);
  BtnRafraichir->SetAlignWithMargins(true);
  BtnRafraichir->Margins().SetBounds(4, 6, 8, 6);
  BtnRafraichir->SetWidth(84);
  BtnRafraichir->SetCaption(LoadResString(SJournalRafraichir));
  BtnRafraichir->OnClick = TNotifyEvent(this, &TFrameJournalDesEvenements::BtnRafraichirClick);

  PanelNavigation = new TNVSkinPanel(this);
  PanelNavigation->SetParent(PanelBoutons);
  PanelNavigation->SetBounds(0, 3, 96, 28);
  BtnPrecedent = new TNVFlatBoutonImage(this);
  BtnPrecedent->SetParent(PanelNavigation);
  BtnPrecedent->SetBounds(2, 2, 24, 24);
  BtnPrecedent->SetArdelFontCode(static_cast<TypeCodeChar>(59862), kSansCouleurGlyphe);
  BtnPrecedent->SetHint(LoadResString(SJournalPrecedents));
  BtnPrecedent->SetShowHint(true);
  BtnPrecedent->OnClick = TNotifyEvent(this, &TFrameJournalDesEvenements::BtnPrecedentClick);
  LabelIndex = new TNVLabel(this);
  LabelIndex->SetParent(PanelNavigation);
  LabelIndex->SetAutoSize(false);
  LabelIndex->SetBounds(28, 6, 40, 16);
  LabelIndex->SetAlignment(taCenter);
  BtnSuivant = new TNVFlatBoutonImage(this);
  BtnSuivant->SetParent(PanelNavigation);
  BtnSuivant->SetBounds(70, 2, 24, 24);
  BtnSuivant->SetArdelFontCode(static_cast<TypeCodeChar>(59861), kSansCouleurGlyphe);
  BtnSuivant->SetHint(LoadResString(SJournalSuivants));
  BtnSuivant->SetShowHint(true);
  BtnSuivant->OnClick = TNotifyEvent(this, &TFrameJournalDesEvenements::BtnSuivantClick);

  ListeEvenements = new TNVSkinListe(this);
  ListeEvenements->SetParent(this);
  ListeEvenements->SetAlign(alClient);
  ListeEvenements->SetFixedRows(1);
  ListeEvenements->SetShowHint(true);
  ListeEvenements->SurAccederHint =
      TSurAccederHintEvent(this, &TFrameJournalDesEvenements::ListeEvenementsSurAccederHint);
  ListeEvenements->SurForcerHint = TSurForcerHintEvent(this, &TFrameJournalDesEvenements::ListeEvenementsSurForcerHint);
  // Each column attaches itself to the list in its constructor. The names given here are the keys
  // that the hint handlers, the widening table and the hiding of the category column compare, so
  // they must change together.
  new TInfoColonneListeEvenements(this, ListeEvenements, colDate, u"Date", 120, LoadResString(SJournalTitreDate));
  new TInfoColonneListeEvenements(this, ListeEvenements, colNiveau, u"Niveau", 30,
                                  LoadResString(SJournalTitreNiveau));
  new TInfoColonneListeEvenements(this, ListeEvenements, colCategorie, u"Categorie", 60,
                                  LoadResString(SJournalTitreCategorie));
  new TInfoColonneListeEvenements(this, ListeEvenements, colMessage, u"Message", 500,
                                  LoadResString(SJournalTitreMessage));
  FElargissements->DefinirElargissement(u"Message", 1, 0);

  CompleterFrame();
  // No source is bound yet: this puts the list and the buttons in their empty state.
  Actualiser();
}

TFrameJournalDesEvenements::~TFrameJournalDesEvenements() = default;

void TFrameJournalDesEvenements::Initialiser(ISourceJournalEvenements* ASource, const std::vector<String>& ACategories,
                                             const std::vector<String>& ADescripteur,
                                             IInformationApplication* AInformation, ISessionsClientsHttp* ASessions,
                                             IAttente* AAttente) {
  FSource = ASource;
  FCategories = ACategories;
  FDescripteur = ADescripteur;
  FInformation = AInformation;
  FSessions = ASessions;
  FAttente = AAttente;
  // With exactly one category the column would repeat the same thing on every line; with none or
  // several it stays visible.
  ListeEvenements->Liste()->SetColonneVisibleParNom(u"Categorie", FCategories.size() != 1);
  Actualiser();
}

// Drops the old nodes before the document they come from, then reads the current page again. When
// the reading fails, both stay empty and Afficher shows the empty state.
void TFrameJournalDesEvenements::Actualiser() {
  FEvenements.clear();
  FDocument = TDomDocument();
  FAvecDocument = false;
  if (FSource) {
    // Lives to the end of this block, so the wait form is hidden before the list is refreshed.
    TPatienceJournal patience;
    FDocument = RassemblerPageJournal(FSource.get(), FCategories, FDescripteur, FDebutsPages, FPageCourante);
    FAvecDocument = static_cast<bool>(FDocument.Racine());
    if (FAvecDocument) FEvenements = EvenementsDePage(FDocument);
  }
  Afficher();
}

void TFrameJournalDesEvenements::Afficher() {
  // The selected rows belonged to the previous page and would now designate other events.
  ListeEvenements->ViderSelection();
  ListeEvenements->SetRowCount(ListeEvenements->FixedRows() + NombreLignes());
  if (FAvecDocument) {
    LabelIndex->SetCaption(IntToStr(FPageCourante + 1));
    BtnPrecedent->SetEnabled(FPageCourante > 0);
    // Another page exists only if the reading recorded its start: with {0, 2}, page 0 allows it
    // and page 1 does not.
    BtnSuivant->SetEnabled(static_cast<size_t>(FPageCourante) + 1 < FDebutsPages.size());
  } else {
    LabelIndex->SetCaption(String());
    BtnPrecedent->SetEnabled(false);
    BtnSuivant->SetEnabled(false);
  }
  ListeEvenements->DefinirZoneLibre(!FSource || !FAvecDocument, LoadResString(SJournalAucunEvenement));
  ListeEvenements->Liste()->SetLeftCol(0);
  ListeEvenements->Liste()->Invalidate();
}

// Turns the order round, as the document runs from oldest to newest: of three events, row 0 is
// index 2 and row 2 is index 0. A row out of range gives an empty node, which the callers test.
TDomNoeud TFrameJournalDesEvenements::EvenementDeLigne(int32_t ARow) const {
  if (ARow < 0 || ARow >= NombreLignes()) return {};
  return FEvenements[FEvenements.size() - 1 - static_cast<size_t>(ARow)];
}

String TFrameJournalDesEvenements::TexteCellule(TypeColListeEvenements AColonne, int32_t ARow) const {
  TDomNoeud e = EvenementDeLigne(ARow);
  if (!e) return {};
  switch (AColonne) {
    case colDate: return TexteDateEvenement(e);
    case colCategorie: return TexteCategorieEvenement(e);
    case colMessage: return RemplacerSautsDeLigne(TexteMessageEvenement(e));
    // The level has no text: its column draws a mark.
    default: return {};
  }
}

String TFrameJournalDesEvenements::HintCellule(TypeColListeEvenements AColonne, int32_t ARow) const {
  TDomNoeud e = EvenementDeLigne(ARow);
  if (!e) return {};
  if (AColonne == colNiveau) {
    switch (NiveauEvenement(e)) {
      case 0: return LoadResString(SJournalNiveauInformation);
      case 1: return LoadResString(SJournalNiveauAvertissement);
      case 2: return LoadResString(SJournalNiveauErreur);
      default: return {};
    }
  }
  if (AColonne == colMessage) {
    // The hint keeps the line breaks that the cell replaces with spaces.
    const String message = TexteMessageEvenement(e);
    // The search ignores case and accepts the marker anywhere in the message; only such a message
    // is marked as HTML for the hint.
    if (UpperCase(message).find(u"<!DOCTYPE HTML") != String::npos) return AjouterMarqueurHtml(message, 700);
    return message;
  }
  return {};
}

String TFrameJournalDesEvenements::ListeEvenementsSurAccederHint(TObject*, int32_t, int32_t ALigne,
                                                                 const String& ANomCol, int32_t&) {
  // On the title row this gives -1, for which HintCellule answers an empty text.
  const int32_t ligne = ALigne - ListeEvenements->FixedRows();
  if (ANomCol == u"Niveau") return HintCellule(colNiveau, ligne);
  if (ANomCol == u"Message") return HintCellule(colMessage, ligne);
  return {};
}

bool TFrameJournalDesEvenements::ListeEvenementsSurForcerHint(TObject*, int32_t, const String& ANomCol) {
  // These are the two columns for which HintCellule has a text; keep both handlers in step.
  return ANomCol == u"Niveau" || ANomCol == u"Message";
}

void TFrameJournalDesEvenements::BtnPrecedentClick(TObject*) {
  if (FPageCourante <= 0) return;
  --FPageCourante;
  Actualiser();
}

void TFrameJournalDesEvenements::BtnSuivantClick(TObject*) {
  // Tested here too, since FPageCourante must stay an index into FDebutsPages.
  if (static_cast<size_t>(FPageCourante) + 1 >= FDebutsPages.size()) return;
  ++FPageCourante;
  Actualiser();
}

void TFrameJournalDesEvenements::BtnRafraichirClick(TObject*) {
  // Forgets every known start: the files may have changed, and an old start would end the pages
  // where they ended before.
  FDebutsPages = {0};
  FPageCourante = 0;
  Actualiser();
}

void TFrameJournalDesEvenements::BtnAssistanceClick(TObject*) {
  // The sender may have been withdrawn since the button was shown, so it is tested again at the
  // click.
  if (gEnvoiJournalAssistance && FSource) gEnvoiJournalAssistance(FSource.get(), FInformation, FSessions, FAttente);
}

void TFrameJournalDesEvenements::Resize() {
  TNVSkinFrame::Resize();
  NVSkinFrameResize();
}

void TFrameJournalDesEvenements::NVSkinFrameResize() {
  // A resize can arrive while the constructor is still at work. PanelNavigation needs no test,
  // being created before the list.
  if (!PanelBoutons || !ListeEvenements) return;
  // Keeps the navigation in the middle: a 600-wide panel puts the 96-wide group at 252.
  PanelNavigation->SetLeft((PanelBoutons->Width() - PanelNavigation->Width()) / 2);
  // Hands over the difference between the list's width and the one its columns need, to be shared
  // out by the widening table.
  FElargissements->Elargir(ListeEvenements->Liste(), ListeEvenements->Width() - ListeEvenements->LargeurIdeale());
  // Every column fits now: the list shows them from the first.
  ListeEvenements->Liste()->SetLeftCol(0);
}

bool AfficherJournalEvenements(const String& ATitre, ISourceJournalEvenements* ASource,
                               const std::vector<String>& ACategories, const std::vector<String>& ADescripteur,
                               IInformationApplication* AInformation, ISessionsClientsHttp* ASessions,
                               IAttente* AAttente) {
  // The dialog gives the frame back when it goes: the frame is freed after it.
  std::unique_ptr<TFrameJournalDesEvenements> frame(TNVSkinFrame::Creer<TFrameJournalDesEvenements>(nullptr));
  // The frame has no owner, so the unique_ptr alone frees it; the first page is read here, before
  // the dialog exists.
  frame->Initialiser(ASource, ACategories, ADescripteur, AInformation, ASessions, AAttente);
  {
    TNVBoiteDeDialogueGenerale boite(FicheActiveAuPremierPlan(nullptr), TNVBDBoutons{}, ATitre, frame.get());
    frame->SetAlign(alClient);
    boite.SetBorderStyle(bsSizeable);
    boite.ShowModal();
  }
  // The answer does not depend on how the dialog was closed.
  return true;
}
