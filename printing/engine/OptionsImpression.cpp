/*
 * Holds the settings of a report, of its printables and of its output targets, with their
 * defaults, their conversion to pixels or millimetres, and their storage in a property tree. Each
 * LireProps reads the keys that its EcrireProps writes, starting from the current values, so a
 * setting absent from the tree can keep its default. Target classes build on one another: reading
 * and writing call the parent first, and Assign checks the class of the source before copying.
 * Margins and fonts share one unit converter, taken from the report under way when there is one.
 */
#include "printing/engine/OptionsImpression.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/forms/graphics/DeviceContext.h"
#include "printing/engine/UtilitaireGestionImprimante.h"
#include "serialisation/documents/Proprietes.h"

namespace {

constexpr double PoucesParCentimetreOptions = 0.3937007874015748;
constexpr auto sLireOpt = TProprietes::sLire;

// The converter of the report under way; a manual one (600 DPI) outside a run.
const TConvertisseurUnitesImp& ConvertisseurOptions() {
  // Looked up at each call and never cached by the callers, so the same margin can give one pixel
  // value during a run and another outside it.
  if (TConvertisseurUnitesImp* c = ConvertisseurImpressionCourant()) return *c;
  static const TConvertisseurUnitesImp manuel(ghcManuel);
  return manuel;
}

// The node at `nom` when it exists (a value of another kind raises).
TProprietes* SousArbre(TProprietes* props, StringView nom) {
  // A null answer lets the caller skip the subtree and keep the values it already has.
  if (!props->ProprieteExiste(nom)) return nullptr;
  return props->GetAvecException(nom).AsProprietes();
}

// A new node added at `nom`.
TProprietes* NouveauSousArbre(TProprietes* props, StringView nom) {
  auto sous = std::make_unique<TProprietes>();
  // The raw pointer is kept before release() hands the node to the tree. The caller only fills the
  // node and must not free it.
  TProprietes* brut = sous.get();
  props->Ajouter(nom, TProprietes::TypeValeurProp(sous.release()));
  return brut;
}

// The footer lines as one text, each line followed by CR LF.
String JoindreLignes(const std::vector<String>& lignes) {
  // The break after the last line is harmless on the way back, because SeparerLignes adds no empty
  // line for it. Two lines therefore come back as two lines.
  String texte;
  for (const String& l : lignes) texte += l + u"\r\n";
  return texte;
}

// Lines split at CR LF, LF or CR; a final line break gives no empty line.
std::vector<String> SeparerLignes(StringView texte) {
  // An empty line in the middle is kept: "a", CR LF, CR LF, "b" gives "a", "" and "b". An empty
  // text gives no line at all.
  std::vector<String> lignes;
  size_t debut = 0;
  while (debut < texte.size()) {
    size_t fin = debut;
    while (fin < texte.size() && texte[fin] != u'\r' && texte[fin] != u'\n') ++fin;
    lignes.emplace_back(texte.substr(debut, fin - debut));
    // Steps over the CR so that CR LF counts as one break; otherwise the LF would yield an extra
    // empty line.
    if (fin < texte.size() && texte[fin] == u'\r' && fin + 1 < texte.size() && texte[fin + 1] == u'\n') ++fin;
    debut = fin + 1;
  }
  return lignes;
}

// An enumeration read as an Integer; a value outside 0..dernier is not one
// of its members and leaves the field as it was.
template <class T>
void LireEnumOptions(TProprietes* props, StringView cle, T& valeur, T dernier) {
  // Starts from the field's own value, so if the read leaves v alone the same member is put back.
  int32_t v = static_cast<int32_t>(valeur);
  props->Lier(cle, v, TProprietes::sLire);
  // The range is tested on the integer, before the cast, so the field never receives a number
  // without a member. The caller passes the highest member as dernier and must update it when the
  // enumeration grows.
  if (v >= 0 && v <= static_cast<int32_t>(dernier)) valeur = static_cast<T>(v);
}

// Gives the source as a T, or raises when it is of another class. A class derived from T passes,
// so PDF options can be the source for the protected-PDF level. Callers run it before changing any
// field, which leaves the target intact on failure.
template <class T>
const T& VerifierClasse(const TOptionsCible& source) {
  const T* s = dynamic_cast<const T*>(&source);
  if (s == nullptr) throw EInvalidCast(u"Transtypage de classe invalide");
  return *s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Margins

int TMargesBase::ValeurEnPixels(int AIndex) const {
  const TConvertisseurUnitesImp& c = ConvertisseurOptions();
  const bool horizontal = AIndex == 0 || AIndex == 2;
  const double v = FVals[AIndex];
  switch (FUnite) {
    case impCentimetre:
      return horizontal ? c.CentimetresEnPixelsX(v) : c.CentimetresEnPixelsY(v);
    case impInch:
      return horizontal ? c.InchesEnPixelsX(v) : c.InchesEnPixelsY(v);
    case impPixel:
      break;
  }
  // Pixel values need no conversion, only rounding, with halves going up: 2.5 gives 3 and -2.5
  // gives -2.
  return static_cast<int>(std::floor(v + 0.5));
}

// Centimetres and inches convert by arithmetic alone, while pixels depend on the current converter
// and pass through screen pixels on the way to millimetres.
double TMargesBase::EnMillimetres(double AValeur, bool AEstHorizontale) const {
  switch (FUnite) {
    case impCentimetre:
      return AValeur * 10;
    case impInch:
      // The constant is inches per centimetre, hence the division: 1 inch gives about 2.54
      // centimetres, then 25.4 millimetres.
      return AValeur / PoucesParCentimetreOptions * 10;
    case impPixel:
      break;
  }
  const TConvertisseurUnitesImp& c = ConvertisseurOptions();
  // Under the default rounding mode halves go to the even number, so 2.5 gives 2 here, unlike in
  // ValeurEnPixels.
  const int pixels = static_cast<int>(std::nearbyint(AValeur));
  return AEstHorizontale ? c.PixelsEcranXEnMillimetres(c.PixelsEnPixelsEcranX(pixels))
                         : c.PixelsEcranYEnMillimetres(c.PixelsEnPixelsEcranY(pixels));
}

// Unit and values go together, since a value of 1 means a different length in inches than in
// centimetres.
void TMargesBase::Assign(const TMargesBase& ASource) {
  FUnite = ASource.FUnite;
  FVals = ASource.FVals;
}

// ---------------------------------------------------------------------------
// Fonts

int TPoliceImpression::TailleSouhaiteeEnPixels(int ADelta) const {
  // The delta is added before the conversion, so it is in the same unit as the font size and not
  // in pixels.
  return ConvertisseurOptions().PicasEnPixelsY(FTailleSouhaitee + ADelta);
}

int TPoliceImpression::TailleMinEnPixels() const { return ConvertisseurOptions().PicasEnPixelsY(FTailleMin); }

void TPoliceImpression::LireProps(TProprietes* AProprietes) {
  AProprietes->Lier(u"TailleSouhaitee", FTailleSouhaitee, sLireOpt);
  AProprietes->Lier(u"TailleMin", FTailleMin, sLireOpt);
  AProprietes->Lier(u"Nom", FNom, sLireOpt);
}

void TPoliceImpression::EcrireProps(TProprietes* AProprietes) const {
  AProprietes->Ajouter(u"TailleSouhaitee", FTailleSouhaitee);
  AProprietes->Ajouter(u"TailleMin", FTailleMin);
  AProprietes->Ajouter(u"Nom", FNom);
}

void TPoliceImpression::Assign(const TPoliceImpression& ASource) {
  FTailleSouhaitee = ASource.FTailleSouhaitee;
  FTailleMin = ASource.FTailleMin;
  FNom = ASource.FNom;
}

TRenduTitre::TRenduTitre() {
  FMargeTitre.SetVertical(0.1);
  FMargeSousTitre.SetVertical(0.1);
}

// ---------------------------------------------------------------------------
// Image rendering

forms::TSize TRenduImage::FormatEnMillimetres(TypeFormatDocument AFormat) {
  // Sizes are in portrait, width first. The default branch serves A4 but would also answer for
  // impPersonnalise, which is why the callers deal with the custom format before coming here.
  switch (AFormat) {
    case impA5:
      return {148, 210};
    case impA3:
      return {297, 420};
    default:
      return {210, 297};
  }
}

void TRenduImage::SetTailleDocumentPersonnaliseX(int32_t AValeur) {
  FTailleDocumentPersonnaliseX = AValeur > FTailleMaxDocPerso ? FTailleMaxDocPerso : AValeur;
}

void TRenduImage::SetTailleDocumentPersonnaliseY(int32_t AValeur) {
  FTailleDocumentPersonnaliseY = AValeur < FTailleMinDocPerso ? FTailleMinDocPerso : AValeur;
}

forms::TSize TRenduImage::TailleDocumentPixel() const {
  // The custom size is already held in pixels and is returned as it is.
  if (FFormatDocument == impPersonnalise) return {FTailleDocumentPersonnaliseX, FTailleDocumentPersonnaliseY};
  const forms::TSize mm = FormatEnMillimetres(FFormatDocument);
  // A manual converter of its own makes the result independent of the report under way and its
  // printer.
  const TConvertisseurUnitesImp c(ghcManuel);
  return {c.MillimetresEnPixelsEcranX(mm.cx), c.MillimetresEnPixelsEcranY(mm.cy)};
}

// The result is in tenths of a millimetre, so A4 gives 2100 by 2970. The custom size follows the
// same scale.
forms::TSize TRenduImage::TailleDocumentMM() const {
  if (FFormatDocument == impPersonnalise) return TailleDocumentPersonnaliseMM();
  const forms::TSize mm = FormatEnMillimetres(FFormatDocument);
  return {mm.cx * 10, mm.cy * 10};
}

forms::TSize TRenduImage::TailleDocumentPersonnaliseMM() const {
  const TConvertisseurUnitesImp c(ghcManuel);
  // Multiplying by 10 before rounding keeps the tenth of a millimetre that the integer size would
  // otherwise lose.
  return {static_cast<int>(std::nearbyint(c.PixelsEcranXEnMillimetres(FTailleDocumentPersonnaliseX) * 10)),
          static_cast<int>(std::nearbyint(c.PixelsEcranYEnMillimetres(FTailleDocumentPersonnaliseY) * 10))};
}

void TRenduImage::Assign(const TRenduImage& ASource) {
  FFormatDocument = ASource.FFormatDocument;
  FTailleDocumentPersonnaliseX = ASource.FTailleDocumentPersonnaliseX;
  FTailleDocumentPersonnaliseY = ASource.FTailleDocumentPersonnaliseY;
  FUniteDocumentPersonnalise = ASource.FUniteDocumentPersonnalise;
}

// ---------------------------------------------------------------------------
// The report's options

TOptionsRapport::TOptionsRapport() {
  for (int i = 0; i < 4; ++i) FMargesPage.SetValeur(i, 1.0);
  FTaillesEnteteEtPied.SetHaut(0.5);
  FTaillesEnteteEtPied.SetBas(0.5);
  FMargePiedPage.SetVertical(0.3);
  FGouttieresMassicotage.SetHorizontal(1.0);
  FGouttieresMassicotage.SetVertical(1.0);
}

// The date or the page number is enough for a header. The base name and the establishment's text
// count only when something remains after trimming, so a header made of spaces takes no room.
bool TOptionsRapport::EnTetePagePresente() const {
  if (FAvecDate || FAvecPage) return true;
  if (FAvecBase && !Trim(FNomBase).empty()) return true;
  if (FAvecNomEtablissement) return !Trim(FEnteteGauche).empty();
  return false;
}

void TOptionsRapport::LireProps(TProprietes* p) {
  LireEnumOptions(p, u"Orientation", FOrientation, forms::poLandscape);
  p->Lier(u"Page.AvecPied", FAvecPied, sLireOpt);
  // The footer is replaced as a whole when the key exists, so a stored empty text removes the
  // lines; without the key the current lines stay.
  if (p->ProprieteExiste(u"Page.Pied")) FPied = SeparerLignes(p->GetAvecException(u"Page.Pied").AsString());
  p->Lier(u"Page.Entete.NomBase", FAvecBase, sLireOpt);
  p->Lier(u"Page.Entete.Photo", FAvecPhoto, sLireOpt);
  p->Lier(u"Page.Entete.NomEtablissement", FAvecNomEtablissement, sLireOpt);
  p->Lier(u"Page.Entete.NumPage", FAvecPage, sLireOpt);
  p->Lier(u"Page.Entete.Date", FAvecDate, sLireOpt);
  // The order must follow the margin indexes 0 to 3, because the loop below uses i both for the
  // key and for the side.
  static const char16_t* const cotes[4] = {u"Page.Marges.Gauche", u"Page.Marges.Haut", u"Page.Marges.Droite",
                                           u"Page.Marges.Bas"};
  for (int i = 0; i < 4; ++i) {
    double v = FMargesPage.Valeur(i);
    p->Lier(cotes[i], v, sLireOpt);
    FMargesPage.SetValeur(i, v);
  }
  if (TProprietes* pied = SousArbre(p, u"PolicePied")) FPolicePied.LireProps(pied);
  for (auto [cle, orientation] : {std::pair{u"ZoomApercu.Portrait", forms::poPortrait},
                                  std::pair{u"ZoomApercu.Paysage", forms::poLandscape}}) {
    // Read into a wide integer and limited before the cast to TypeZoom: a stored 300 becomes 240
    // and a stored 5 becomes 20.
    int32_t zoom = FZooms[orientation];
    p->Lier(cle, zoom, sLireOpt);
    // A zoom outside 20..240 would leave the preview unusable.
    FZooms[orientation] = static_cast<TypeZoom>(std::clamp(zoom, 20, 240));
  }
}

// Enumerations and zooms are written as int32_t, the type in which LireProps reads them back. A
// key renamed here must be renamed there as well.
void TOptionsRapport::EcrireProps(TProprietes* p) const {
  p->Ajouter(u"Orientation", static_cast<int32_t>(FOrientation));
  p->Ajouter(u"Page.AvecPied", FAvecPied);
  p->Ajouter(u"Page.Pied", JoindreLignes(FPied));
  p->Ajouter(u"Page.Entete.NomBase", FAvecBase);
  p->Ajouter(u"Page.Entete.Photo", FAvecPhoto);
  p->Ajouter(u"Page.Entete.NomEtablissement", FAvecNomEtablissement);
  p->Ajouter(u"Page.Entete.NumPage", FAvecPage);
  p->Ajouter(u"Page.Entete.Date", FAvecDate);
  p->Ajouter(u"Page.Marges.Haut", FMargesPage.Haut());
  p->Ajouter(u"Page.Marges.Bas", FMargesPage.Bas());
  p->Ajouter(u"Page.Marges.Gauche", FMargesPage.Gauche());
  p->Ajouter(u"Page.Marges.Droite", FMargesPage.Droite());
  FPolicePied.EcrireProps(NouveauSousArbre(p, u"PolicePied"));
  p->Ajouter(u"ZoomApercu.Portrait", static_cast<int32_t>(FZooms[forms::poPortrait]));
  p->Ajouter(u"ZoomApercu.Paysage", static_cast<int32_t>(FZooms[forms::poLandscape]));
}

// ---------------------------------------------------------------------------
// A printable's options

TOptionsImprimable::TOptionsImprimable() {
  // These defaults are in the unit each margin object holds at this point, as no unit is set here.
  FGouttieresBlocs.SetHorizontal(1.0);
  FGouttieresBlocs.SetVertical(1.0);
  FMargesTexte.SetHaut(0.05);
  FMargesTexte.SetBas(0.05);
  FMargesTexte.SetGauche(0.04);
  FMargesTexte.SetDroite(0.04);
  FMargeCommentaire.SetVertical(0.05);
}

void TOptionsImprimable::LireProps(TProprietes* p) {
  LireEnumOptions(p, u"GestionRenvois", FGestionRenvois, impRenvoisCumulesALaFin);
  if (TProprietes* police = SousArbre(p, u"Police")) FPolice.LireProps(police);
  p->Lier(u"EstRenvoisParBloc", FEstRenvoisParBloc, sLireOpt);
  // The dotted path reaches the Police node inside RenduTitre, the nesting that EcrireProps
  // builds.
  if (TProprietes* titre = SousArbre(p, u"RenduTitre.Police")) FRenduTitre.FPolice.LireProps(titre);
  if (TProprietes* commentaire = SousArbre(p, u"PoliceCommentaire")) FPoliceCommentaire.LireProps(commentaire);
  p->Lier(u"Entete.IdentModeleEnteteEtablissement", FIdentModeleEnteteEtablissement, sLireOpt);
  // Older trees stored it as an Integer: such a value is ignored.
  if (p->ProprieteExiste(u"Pied.IdentModelePied")) {
    // The kind of the value is looked at first, and only an unsigned one is taken; otherwise the
    // identifier keeps its current value.
    const TProprietes::TypeValeurProp v = p->GetAvecException(u"Pied.IdentModelePied");
    if (v.TypeProp == TProprietes::tvCardinal) FIdentModelePied = v.VCardinal;
  }
}

void TOptionsImprimable::EcrireProps(TProprietes* p) const {
  p->Ajouter(u"GestionRenvois", static_cast<int32_t>(FGestionRenvois));
  FPolice.EcrireProps(NouveauSousArbre(p, u"Police"));
  p->Ajouter(u"EstRenvoisParBloc", FEstRenvoisParBloc);
  // Two nested nodes are created, the outer one only to hold the font, so that the path read by
  // LireProps exists.
  FRenduTitre.FPolice.EcrireProps(NouveauSousArbre(NouveauSousArbre(p, u"RenduTitre"), u"Police"));
  FPoliceCommentaire.EcrireProps(NouveauSousArbre(p, u"PoliceCommentaire"));
  p->Ajouter(u"Entete.IdentModeleEnteteEtablissement", FIdentModeleEnteteEtablissement);
  p->Ajouter(u"Pied.IdentModelePied", FIdentModelePied);
}

// ---------------------------------------------------------------------------
// Targets' options

TOptionsCible::TOptionsCible() { FMargesNonImprimable.SetUnite(impCentimetre); }

void TOptionsCible::LireProps(TProprietes* p) { p->Lier(u"UnDocumentParRessource", FUnDocumentParRessource, sLireOpt); }

void TOptionsCible::EcrireProps(TProprietes* p) const { p->Ajouter(u"UnDocumentParRessource", FUnDocumentParRessource); }

// Copies the fields common to all targets without any class check; the Assign methods do the check
// and then call this for the shared part.
void TOptionsCible::AssignBase(const TOptionsCible& s) {
  FMargesNonImprimable.Assign(s.FMargesNonImprimable);
  FUnDocumentParRessource = s.FUnDocumentParRessource;
  FDeclencherAlerteCible = s.FDeclencherAlerteCible;
  FLimiteAlerteCible = s.FLimiteAlerteCible;
}

void TOptionsCible::Assign(const TOptionsCible& ASource) { AssignBase(VerifierClasse<TOptionsCible>(ASource)); }

// Building these options already queries the default printer, if there is one.
TOptionsCibleImprimante::TOptionsCibleImprimante() { CalculerMargesNonImprimable(); }

void TOptionsCibleImprimante::CalculerMargesNonImprimable() {
  FMargesNonImprimable.SetUnite(impCentimetre);
  // The zeros go in before the printer is touched, so they remain when there is no printer or when
  // it fails.
  for (int i = 0; i < 4; ++i) FMargesNonImprimable.SetValeur(i, 0);
  if (!TUtilitaireGestionImprimante::ImprimanteParDefautExiste()) return;
  try {
    const forms::HDC dc = forms::Printer()->Handle();
    const TConvertisseurUnitesImp c(ghcImprimante, dc);
    // Rounding up keeps the margin from falling short of the offset the driver reports. Both
    // values are computed before any is stored, so a failure on the second leaves all four sides
    // at zero.
    const double gauche = std::ceil(c.PixelsEnMillimetresX(forms::GetDeviceCaps(dc, forms::PHYSICALOFFSETX))) / 100;
    const double haut = std::ceil(c.PixelsEnMillimetresY(forms::GetDeviceCaps(dc, forms::PHYSICALOFFSETY))) / 100;
    FMargesNonImprimable.SetGauche(gauche);
    // Only the left and top offsets are asked for; the right and bottom sides take the same
    // values.
    FMargesNonImprimable.SetDroite(gauche);
    FMargesNonImprimable.SetHaut(haut);
    FMargesNonImprimable.SetBas(haut);
  } catch (const Exception&) {
    // A printer that cannot be reached has no margins.
  }
}

void TOptionsCibleImprimante::LireProps(TProprietes* p) {
  TOptionsCible::LireProps(p);
  p->Lier(u"CopiesTriees", FCopiesTriees, sLireOpt);
  // The field is 16 bits wide, so it passes through an int32_t, the type used when it is written.
  int32_t format = FFormatPapier;
  p->Lier(u"FormatPapier", format, sLireOpt);
  FFormatPapier = static_cast<int16_t>(format);
  p->Lier(u"NoirEtBlanc", FNoirEtBlanc, sLireOpt);
  p->Lier(u"LisibiliteNoirEtBlanc", FLisibiliteNoirEtBlanc, sLireOpt);
}

void TOptionsCibleImprimante::EcrireProps(TProprietes* p) const {
  TOptionsCible::EcrireProps(p);
  p->Ajouter(u"CopiesTriees", FCopiesTriees);
  p->Ajouter(u"FormatPapier", static_cast<int32_t>(FFormatPapier));
  p->Ajouter(u"NoirEtBlanc", FNoirEtBlanc);
  p->Ajouter(u"LisibiliteNoirEtBlanc", FLisibiliteNoirEtBlanc);
}

void TOptionsCibleImprimante::Assign(const TOptionsCible& ASource) {
  // Checked before any copy: a source of another target class raises and leaves these options as
  // they were.
  const auto& s = VerifierClasse<TOptionsCibleImprimante>(ASource);
  AssignBase(s);
  // Replaced, not appended: copying twice must not double the list.
  FFormatPapierDisponible = s.FFormatPapierDisponible;
  FNbCopies = s.FNbCopies;
  FFormatPapier = s.FFormatPapier;
  FCopiesTriees = s.FCopiesTriees;
  FQualite = s.FQualite;
  FNoirEtBlanc = s.FNoirEtBlanc;
}

TOptionsCibleImage::TOptionsCibleImage() { FRenduImage.FFormatDocument = impPersonnalise; }

void TOptionsCibleImage::LireProps(TProprietes* p) {
  TOptionsCible::LireProps(p);
  // The image settings may sit in an ImageHTML node or directly in the target's own node, where
  // EcrireProps puts them. When ImageHTML exists it alone is read.
  TProprietes* source = SousArbre(p, u"ImageHTML");
  if (source == nullptr) source = p;
  LireEnumOptions(source, u"FormatDocument", FRenduImage.FFormatDocument, impPersonnalise);
  // Goes through a local and the setter, so a stored size meets the same limits as one set by
  // code.
  int32_t x = FRenduImage.TailleDocumentPersonnaliseX();
  source->Lier(u"TailleDocumentPersonnaliseX", x, sLireOpt);
  FRenduImage.SetTailleDocumentPersonnaliseX(x);
  int32_t y = FRenduImage.TailleDocumentPersonnaliseY();
  source->Lier(u"TailleDocumentPersonnaliseY", y, sLireOpt);
  FRenduImage.SetTailleDocumentPersonnaliseY(y);
  LireEnumOptions(source, u"UniteDocumentPersonnalise", FRenduImage.FUniteDocumentPersonnalise, imgPixel);
}

void TOptionsCibleImage::EcrireProps(TProprietes* p) const {
  TOptionsCible::EcrireProps(p);
  p->Ajouter(u"FormatDocument", static_cast<int32_t>(FRenduImage.FFormatDocument));
  p->Ajouter(u"TailleDocumentPersonnaliseX", FRenduImage.TailleDocumentPersonnaliseX());
  p->Ajouter(u"TailleDocumentPersonnaliseY", FRenduImage.TailleDocumentPersonnaliseY());
  p->Ajouter(u"UniteDocumentPersonnalise", static_cast<int32_t>(FRenduImage.FUniteDocumentPersonnalise));
}

void TOptionsCibleImage::Assign(const TOptionsCible& ASource) { AssignBase(VerifierClasse<TOptionsCibleImage>(ASource)); }

void TOptionsCibleAvecProtectionPDF::LireProps(TProprietes* p) {
  TOptionsCibleImage::LireProps(p);
  p->Lier(u"PDFModifiable", FPDFModifiable, sLireOpt);
  p->Lier(u"PDFImprimable", FPDFImprimable, sLireOpt);
  p->Lier(u"PDFProtegeParMdp", FPDFProtegeParMdp, sLireOpt);
  // "PDFMdP", which older trees held in clear, is not taken back.
  p->Lier(u"InclurePolices", FInclurePolices, sLireOpt);
}

// FPDFMotDePasse and FAutorisePDFImprimable are not written to the tree. After a save and a
// reload, the flag FPDFProtegeParMdp comes back without its password, which has to be supplied
// again.
void TOptionsCibleAvecProtectionPDF::EcrireProps(TProprietes* p) const {
  TOptionsCibleImage::EcrireProps(p);
  p->Ajouter(u"PDFModifiable", FPDFModifiable);
  p->Ajouter(u"PDFImprimable", FPDFImprimable);
  p->Ajouter(u"PDFProtegeParMdp", FPDFProtegeParMdp);
  p->Ajouter(u"InclurePolices", FInclurePolices);
}

// Carries over in memory what the tree leaves out, password included. The image rendering is not
// part of it.
void TOptionsCibleAvecProtectionPDF::AssignProtection(const TOptionsCibleAvecProtectionPDF& s) {
  AssignBase(s);
  FPDFModifiable = s.FPDFModifiable;
  FPDFImprimable = s.FPDFImprimable;
  FPDFProtegeParMdp = s.FPDFProtegeParMdp;
  FAutorisePDFImprimable = s.FAutorisePDFImprimable;
  FPDFMotDePasse = s.FPDFMotDePasse;
  FInclurePolices = s.FInclurePolices;
}

void TOptionsCibleAvecProtectionPDF::Assign(const TOptionsCible& ASource) {
  AssignProtection(VerifierClasse<TOptionsCibleAvecProtectionPDF>(ASource));
}

TOptionsCiblePDF::TOptionsCiblePDF() {
  // Runs after the parent constructors, so A4 replaces the custom format set by
  // TOptionsCibleImage.
  FRenduImage.FFormatDocument = impA4;
  FRenduImage.FUniteDocumentPersonnalise = imgMillimetre;
}

void TOptionsCiblePDF::LireProps(TProprietes* p) {
  TOptionsCibleAvecProtectionPDF::LireProps(p);
  p->Lier(u"OuvertureDossier", FOuvertureDossier, sLireOpt);
}

void TOptionsCiblePDF::EcrireProps(TProprietes* p) const {
  TOptionsCibleAvecProtectionPDF::EcrireProps(p);
  p->Ajouter(u"OuvertureDossier", FOuvertureDossier);
}

void TOptionsCiblePDF::Assign(const TOptionsCible& ASource) {
  const auto& s = VerifierClasse<TOptionsCiblePDF>(ASource);
  AssignProtection(s);
  // Copied here because AssignProtection does not cover the image rendering.
  FRenduImage.Assign(s.FRenduImage);
  // The folder and its confirmation setting pass from object to object here but are not among the
  // keys of EcrireProps.
  FRepertoire = s.FRepertoire;
  FUnDocumentParRessource = s.FUnDocumentParRessource;
  FOuvertureDossier = s.FOuvertureDossier;
  FConfirmationRepertoire = s.FConfirmationRepertoire;
}

TOptionsCibleMaileva::TOptionsCibleMaileva() { FRenduImage.FFormatDocument = impA4; }

// Only the settings common to all targets are copied; the image rendering of the destination stays
// as it was.
void TOptionsCibleMaileva::Assign(const TOptionsCible& ASource) { AssignBase(VerifierClasse<TOptionsCibleMaileva>(ASource)); }
