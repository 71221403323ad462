/*
 * These contents feed the selection lists of the HTTP configuration: Remplir loads the rows and
 * initial checks, GetTexteCellule shows them, and Valider writes the choice back to the shared
 * configuration object. Apart from the proposals, they keep their rows in FLignes and share one
 * editing path, where Editer gets the text, AppliquerEdition checks it, and Ajouter or Renommer
 * stores it. Row numbers are positions in the last loaded list, so methods check them before
 * indexing. Most changes go through ConfigAJour, which checks the configuration for changes first.
 * Test results are matched to rows by address, while proposals are prepared once as HTML.
 */
#include "dialogs/http/ContenusSelecConfigHttp.h"

#include <algorithm>
#include <filesystem>

#include "application/objects/MessageSimple.h"
#include "communication/network/UtilitairesPorts.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/system/OuvertureShell.h"
#include "internet/http/Type_UrlDecomposee.h"
#include "grid/core/NorvaneListe.h"
#include "listparts/editors/Saisies.h"
#include "platform/forms/Forms.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/WinApi.h"
#include "selection/list/InfoColonneListeSelec.h"
#include "selection/list/ListeSelec.h"
#include "serialisation/documents/EcritureFichierSure.h"

namespace {

constexpr int32_t kLongueurMaxSaisieHttp = 200;

// GetKeyState reports "down" in the high bit and the toggle state in the low bit, so the mask
// keeps only the former.
bool ToucheEnfonceeHttp(int AVk) { return (forms::GetKeyState(AVk) & 0x8000) != 0; }

// The first chosen row, or -1.
int32_t PremiereLigneChoisie(const std::vector<int32_t>& ALignes) { return ALignes.empty() ? -1 : ALignes.front(); }

// Compares without regard to case and returns the first match, so a current setting "Proxy:8080"
// still finds the row "proxy:8080". With duplicates only the first is found, and -1 means no row.
int32_t PremiereLigneEgale(const TypeTabChaines& ALignes, StringView ATexte) {
  for (size_t i = 0; i < ALignes.size(); ++i)
    if (SameText(ALignes[i], ATexte)) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

String JoindreTextesHttp(const std::vector<String>& ATextes) {
  String r;
  for (const String& t : ATextes) {
    // The separator depends on the text built so far, not on the position: "a", "b" gives "a, b",
    // and an empty first text adds no leading comma.
    if (!r.empty()) r += u", ";
    r += t;
  }
  return r;
}

// Alt must be up because Windows reports AltGr as Ctrl+Alt, and AltGr+Shift would otherwise pass
// for this shortcut.
bool CtrlShiftSeulsEnfonces() {
  return ToucheEnfonceeHttp(forms::VK_CONTROL) && ToucheEnfonceeHttp(forms::VK_SHIFT) &&
         !ToucheEnfonceeHttp(forms::VK_MENU);
}

// Trims everything up to and including the space character at both ends, so tabs and line breaks
// go too. Inner spaces stay. A text made only of blanks ends with debut equal to fin and gives an
// empty string, which AppliquerEdition refuses.
String NettoyerTexteEdite(StringView ATexte) {
  size_t debut = 0, fin = ATexte.size();
  while (debut < fin && ATexte[debut] <= u' ') ++debut;
  while (fin > debut && ATexte[fin - 1] <= u' ') --fin;
  return String(ATexte.substr(debut, fin - debut));
}

bool PortDAdresseValide(StringView AAdresse, String& AMessage) {
  AMessage.clear();
  StringView autorite = AAdresse;
  if (const size_t schema = autorite.find(u"://"); schema != StringView::npos) autorite = autorite.substr(schema + 3);
  // Cut before looking for "@" or ":", since both may appear in a path or query. When no delimiter
  // is found, the npos length keeps the whole text.
  autorite = autorite.substr(0, autorite.find_first_of(u"/?#"));
  // The last "@" is the one that ends the user name and password, so a colon inside them is not
  // taken for the port's.
  if (const size_t arobase = autorite.rfind(u'@'); arobase != StringView::npos) autorite = autorite.substr(arobase + 1);
  StringView port;
  // Brackets enclose an IPv6 address whose own colons must not count: in "[::1]:3128" the port
  // starts after "]:" and is "3128". Without "]:" there is no port to check.
  if (!autorite.empty() && autorite.front() == u'[') {
    const size_t fin = autorite.find(u"]:");
    if (fin != StringView::npos) port = autorite.substr(fin + 2);
  } else if (std::count(autorite.begin(), autorite.end(), u':') == 1) {
    // More than one colon is an IPv6 address without brackets: no port.
    port = autorite.substr(autorite.find(u':') + 1);
  }
  // A colon with nothing after it counts as no port, and "*" is let through before the digit test,
  // which would refuse it.
  if (port.empty() || port == u"*") return true;
  // Checked first so that a sign, space or letter gets its own message; ValiderSaisiePort then
  // receives digits only.
  if (!std::all_of(port.begin(), port.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    AMessage = Format(SPortTexteInvalide, port);
    return false;
  }
  // Needed as an output of the call below; only the verdict and the message matter here.
  uint16_t numero = 0;
  // Reserved ports (80, 443) are what proxies and servers listen on: no warning.
  return ValiderSaisiePort(port, true, {}, numero, AMessage);
}

// ---------------------------------------------------------------------------
// The editing shared by the choosers

TContenuSelecTextesHttp::TContenuSelecTextesHttp(IConfigClientsHttp* AConfig)
    : TContenuSelec(true), FConfig(AConfig) {}

// Default rule: a row that exists can be edited. Contents holding built-in or fixed rows narrow
// it, and both Editer and AppliquerEdition go by the narrowed version.
bool TContenuSelecTextesHttp::LigneEditable(int32_t ARang) { return LigneValide(ARang); }

// Used in place of FConfig just before a write, so that a configuration changed elsewhere while
// the pop-up was open is checked for first. Reads such as those of Remplir use FConfig directly.
IConfigClientsHttp* TContenuSelecTextesHttp::ConfigAJour() {
  FConfig->VerifierChangementConfig(false);
  return FConfig.get();
}

// Content rows start below the grid's fixed rows: with two fixed rows, content row 3 is edited on
// grid row 5, and a new text on grid row 1. Returns true only if the configuration was really
// changed; a refused or abandoned entry gives false.
bool TContenuSelecTextesHttp::Editer(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne,
                                     int32_t& ARang) {
  if (AColonne != 0 || !AListe || !AListe->Grille()) return false;
  const bool nouveau = AMode == cEditSelecNouveau;
  if (!nouveau && !LigneEditable(ARang)) return false;
  String texte = nouveau ? String() : FLignes[ARang];
  // A new text is typed over "Nouveau", the creation row the grid frames (the
  // last fixed row): a row past the content's has no rectangle, and an editor
  // that does not show lets the second click of a double click take the
  // focus from it, ending the edit empty.
  const int32_t ligneGrille =
      nouveau ? AListe->Grille()->FixedRows() - 1 : ARang + AListe->Grille()->FixedRows();
  TypeToucheDeValidation touche{};
  // Edits a local copy, so abandoning the entry leaves FLignes and the configuration untouched.
  if (!SaisirTexteSurCellule(AListe->Grille(), AColonne, ligneGrille, kLongueurMaxSaisieHttp, true, false,
                             ValidationParRetour, touche, texte))
    return false;
  // -1 tells AppliquerEdition to add rather than rename, whatever ARang holds in creation mode.
  return AppliquerEdition(nouveau ? -1 : ARang, texte);
}

// Works without a grid: cleans the text, checks it, then adds or renames. The order matters, since
// the checks and the stored value must see the same trimmed text. A bad port or address shows a
// message and nothing is stored; an empty text is dropped silently.
bool TContenuSelecTextesHttp::AppliquerEdition(int32_t ARang, StringView ATexte) {
  const String texte = NettoyerTexteEdite(ATexte);
  if (texte.empty()) return false;
  if (String message; !PortDAdresseValide(texte, message)) {
    AfficherMessage(message);
    return false;
  }
  // Only contents that require a full address get this check; a proxy can be written as a bare
  // host and port.
  if (ExigeUrl()) {
    TypeUrlDecomposee url;
    if (!url.TrySetUrlComplete(texte)) {
      AfficherMessage(Format(SHttpAdresseMalFormee, texte));
      return false;
    }
  }
  // The row is tested again before FLignes is indexed, because this method can be reached without
  // going through Editer. SurTexteApplique is called only after a successful change and receives
  // the trimmed text.
  bool change;
  if (ARang < 0)
    change = Ajouter(texte);
  else if (!LigneEditable(ARang))
    return false;
  else
    change = Renommer(FLignes[ARang], texte);
  if (change) SurTexteApplique(texte);
  return change;
}

// ---------------------------------------------------------------------------
// Proxies

TContenuSelecProxy::TContenuSelecProxy(IConfigClientsHttp* AConfig, IAttente* AAttente, bool AHttps)
    : TContenuSelecTextesHttp(AConfig), FAttente(AAttente), FHttps(AHttps) {
  // One class serves both protocols: FHttps picks the setting read here and the one written by
  // Valider, and the two must stay in step.
  FProxyCourant = FHttps ? FConfig->GetProxyHttpsNorvane() : FConfig->GetProxyHttpNorvane();
}

bool TContenuSelecProxy::Remplir(TListeSelec*, std::vector<int32_t>& ACocheesUtilisateur,
                                 std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool) {
  // Row 0 is an empty text meaning "no proxy", with the known proxies after it: two known proxies
  // give three rows. An empty current proxy therefore matches row 0 and checks it.
  FLignes = {String()};
  for (const String& p : FConfig->GetTabProxiesConnus()) FLignes.push_back(p);
  ACocheesUtilisateur.clear();
  ADecocheesUtilisateur.clear();
  const int32_t courante = PremiereLigneEgale(FLignes, FProxyCourant);
  if (courante >= 0) ACocheesUtilisateur.push_back(courante);
  ANbLignes = static_cast<int32_t>(FLignes.size());
  return false;
}

// With nothing checked the setting is left alone and the list may still close. Row 0 is a real
// choice: it writes an empty text and so removes the proxy.
bool TContenuSelecProxy::Valider(TListeSelec*, const std::vector<int32_t>& ACocheesUtilisateur,
                                 const std::vector<int32_t>&) {
  const int32_t rang = PremiereLigneChoisie(ACocheesUtilisateur);
  if (!LigneValide(rang)) return true;
  if (FHttps)
    ConfigAJour()->SetProxyHttpsNorvane(FLignes[rang]);
  else
    ConfigAJour()->SetProxyHttpNorvane(FLignes[rang]);
  return true;
}

String TContenuSelecProxy::GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) {
  if (!LigneValide(ARang)) return String();
  // The wording for "no proxy" exists only on display; FLignes keeps the empty text, which is what
  // gets compared and written.
  return FLignes[ARang].empty() ? LoadResString(SHttpPasDeProxy) : FLignes[ARang];
}

// The tests run in this order because the later ones index FLignes. Row 0 is excluded as it is not
// a stored proxy, and the configuration decides for the rest. Locking and deletion both rely on
// this answer.
bool TContenuSelecProxy::LigneEditable(int32_t ARang) {
  return LigneValide(ARang) && !FLignes[ARang].empty() && FConfig->ProxyConnuModifiable(FLignes[ARang]);
}

bool TContenuSelecProxy::EstCelluleVerrouillee(TListeSelec*, int32_t, int32_t ARang) { return !LigneEditable(ARang); }

bool TContenuSelecProxy::PeutSupprimer(TListeSelec*, const std::vector<int32_t>& ALignes, String&) {
  return ALignes.size() == 1 && LigneEditable(ALignes.front());
}

// Collects the texts before touching the configuration and skips rows that may not be edited.
// False means nothing could be removed. FLignes is not changed here; Remplir reads the list again.
bool TContenuSelecProxy::Supprimer(TListeSelec*, const std::vector<int32_t>& ALignes) {
  TypeTabChaines proxies;
  for (int32_t l : ALignes)
    if (LigneEditable(l)) proxies.push_back(FLignes[l]);
  if (proxies.empty()) return false;
  ConfigAJour()->SupprimerTabProxiesConnus(proxies);
  return true;
}

// Adds nothing itself: the new proxy is stored by Editer in creation mode, through
// AppliquerEdition.
bool TContenuSelecProxy::Creer(TListeSelec*, TypeEtatValidation, int32_t&) { return true; }

// ---------------------------------------------------------------------------
// Exceptions

TContenuSelecException::TContenuSelecException(IConfigClientsHttp* AConfig) : TContenuSelecTextesHttp(AConfig) {
  FExceptionsCourantes = FConfig->GetTabExceptionsProxiesNorvane();
}

bool TContenuSelecException::Remplir(TListeSelec*, std::vector<int32_t>& ACocheesUtilisateur,
                                     std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool) {
  FLignes = FConfig->GetTabExceptionsProxiesConnues();
  ACocheesUtilisateur.clear();
  ADecocheesUtilisateur.clear();
  // Rows are all known exceptions, checks are those in use. With known rows a, b, c and current
  // exceptions c, a, rows 0 and 2 are checked.
  for (size_t i = 0; i < FLignes.size(); ++i)
    if (PremiereLigneEgale(FExceptionsCourantes, FLignes[i]) >= 0)
      ACocheesUtilisateur.push_back(static_cast<int32_t>(i));
  ANbLignes = static_cast<int32_t>(FLignes.size());
  return false;
}

// The checked rows replace the whole set of exceptions, so an exception left unchecked is no
// longer in use, and no checks at all writes an empty set. This differs from the proxy list, where
// no check means no change.
bool TContenuSelecException::Valider(TListeSelec*, const std::vector<int32_t>& ACocheesUtilisateur,
                                     const std::vector<int32_t>&) {
  TypeTabChaines exceptions;
  for (int32_t l : ACocheesUtilisateur)
    if (LigneValide(l)) exceptions.push_back(FLignes[l]);
  ConfigAJour()->SetTabExceptionsProxiesNorvane(exceptions);
  // Keeps the remembered set equal to what was written, so that a later Remplir checks the same
  // rows.
  FExceptionsCourantes = exceptions;
  return true;
}

String TContenuSelecException::GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) {
  return LigneValide(ARang) ? FLignes[ARang] : String();
}

bool TContenuSelecException::EstCelluleVerrouillee(TListeSelec*, int32_t, int32_t ARang) {
  return !LigneValide(ARang) || !FConfig->ExceptionProxiesConnueModifiable(FLignes[ARang]);
}

bool TContenuSelecException::LigneEditable(int32_t ARang) {
  return LigneValide(ARang) && FConfig->ExceptionProxiesConnueModifiable(FLignes[ARang]);
}

bool TContenuSelecException::PeutSupprimer(TListeSelec*, const std::vector<int32_t>& ALignes, String&) {
  return ALignes.size() == 1 && LigneValide(ALignes.front()) &&
         FConfig->ExceptionProxiesConnueModifiable(FLignes[ALignes.front()]);
}

// Filters again what PeutSupprimer allowed: built-in exceptions are passed over, and the
// configuration is called only if something remains.
bool TContenuSelecException::Supprimer(TListeSelec*, const std::vector<int32_t>& ALignes) {
  TypeTabChaines exceptions;
  for (int32_t l : ALignes)
    if (LigneValide(l) && FConfig->ExceptionProxiesConnueModifiable(FLignes[l])) exceptions.push_back(FLignes[l]);
  if (exceptions.empty()) return false;
  ConfigAJour()->SupprimerTabExceptionsProxiesConnues(exceptions);
  return true;
}

// ---------------------------------------------------------------------------
// Automatic-configuration addresses

TContenuSelecUrlConfig::TContenuSelecUrlConfig(IConfigClientsHttp* AConfig, IAttente* AAttente)
    : TContenuSelecTextesHttp(AConfig), FAttente(AAttente), FUrlCourante(AConfig->GetUrlConfigProxies()) {}

bool TContenuSelecUrlConfig::Remplir(TListeSelec*, std::vector<int32_t>& ACocheesUtilisateur,
                                     std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool) {
  FLignes = FConfig->GetTabUrlConfigProxiesConnues();
  ACocheesUtilisateur.clear();
  ADecocheesUtilisateur.clear();
  // There is no "none" row here, so an empty or unknown current address simply leaves every row
  // unchecked unless the list holds that same text.
  const int32_t courante = PremiereLigneEgale(FLignes, FUrlCourante);
  if (courante >= 0) ACocheesUtilisateur.push_back(courante);
  ANbLignes = static_cast<int32_t>(FLignes.size());
  return false;
}

bool TContenuSelecUrlConfig::Valider(TListeSelec*, const std::vector<int32_t>& ACocheesUtilisateur,
                                     const std::vector<int32_t>&) {
  const int32_t rang = PremiereLigneChoisie(ACocheesUtilisateur);
  // No check leaves the address as it was; this list has no row with which to clear it.
  if (LigneValide(rang)) ConfigAJour()->SetUrlConfigProxies(FLignes[rang]);
  return true;
}

String TContenuSelecUrlConfig::GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) {
  return LigneValide(ARang) ? FLignes[ARang] : String();
}

bool TContenuSelecUrlConfig::EstCelluleVerrouillee(TListeSelec*, int32_t, int32_t ARang) {
  return !LigneValide(ARang);
}

bool TContenuSelecUrlConfig::PeutSupprimer(TListeSelec*, const std::vector<int32_t>& ALignes, String&) {
  return ALignes.size() == 1 && LigneValide(ALignes.front());
}

bool TContenuSelecUrlConfig::Supprimer(TListeSelec*, const std::vector<int32_t>& ALignes) {
  TypeTabChaines urls;
  for (int32_t l : ALignes)
    if (LigneValide(l)) urls.push_back(FLignes[l]);
  if (urls.empty()) return false;
  ConfigAJour()->SupprimerTabUrlConfigProxiesConnues(urls);
  return true;
}

// ---------------------------------------------------------------------------
// Test results

TContenuSelecResultat::TContenuSelecResultat(IConfigClientsHttp* AConfig,
                                             const TypeTabResultatsTestsConfigClientsHttp& AResultats)
    : TContenuSelecTextesHttp(AConfig),
      FResultats(DupliquerResultatsTestsConfigClientsHttp(AResultats)),
      FTextesEtats(TextesEtatsTestsConfigClientsHttp()) {}

bool TContenuSelecResultat::Remplir(TListeSelec*, std::vector<int32_t>& ACocheesUtilisateur,
                                    std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool) {
  // Rows come from the configured test addresses, not from the results, so an address added or
  // renamed in the pop-up appears at once even though it has not been tested. Nothing is checked,
  // as there is nothing to choose.
  FLignes = FConfig->GetTabUrlTest();
  ACocheesUtilisateur.clear();
  ADecocheesUtilisateur.clear();
  ANbLignes = static_cast<int32_t>(FLignes.size());
  return false;
}

// Additions and deletions are stored as they are made, which leaves nothing to write on closing.
bool TContenuSelecResultat::Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) {
  return true;
}

String TContenuSelecResultat::GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ARang) {
  if (!LigneValide(ARang)) return String();
  if (AColonne == 0) return FLignes[ARang];
  TypeResultatTestConfigClientsHttp r;
  // The result is searched for by address because its position need not match the row. An address
  // without a result shows its name and leaves the other columns blank.
  if (!TrouverResultatTestDeUrl(FResultats, FLignes[ARang], r)) return String();
  switch (AColonne) {
    case 1:
      return FTextesEtats[static_cast<size_t>(r.Etat)];
    case 2:
      return r.InfoCompl;
    case 3:
      return r.Proxy;
    default:
      return String();
  }
}

forms::TGraphic* TContenuSelecResultat::GetImageCellule(TListeSelec*, int32_t AColonne, int32_t ARang,
                                                       TypeOptionsAffichageImageCellule& AOptions) {
  if (AColonne != 1 || !LigneValide(ARang)) return nullptr;
  TypeResultatTestConfigClientsHttp r;
  if (!TrouverResultatTestDeUrl(FResultats, FLignes[ARang], r)) return nullptr;
  // The picture first and the text after it: a text longer than the narrow
  // column loses its end, not its beginning.
  AOptions.HAlign = forms::taLeftJustify;
  // Indexed by the test state, like FTextesEtats, so the order must follow the values of that
  // enumeration. A new state needs an entry here and in the texts.
  static const char16_t* const kImages[] = {u"CocheCroixRouge", u"VerrouJaune", u"CocheGrise", u"CocheVerte"};
  try {
    return GetCachedImage(kImages[static_cast<size_t>(r.Etat)]);
  } catch (const Exception&) {
    return nullptr;  // no image cache: the state's text alone
  }
}

String TContenuSelecResultat::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  switch (AColonne) {
    case 0:
      return LoadResString(SHttpTitreAdresseTest);
    case 1:
      return LoadResString(SHttpTitreResultat);
    case 2:
      return LoadResString(SHttpTitreDetail);
    case 3:
      return LoadResString(SHttpTitreProxyUtilise);
    default:
      return String();
  }
}

bool TContenuSelecResultat::LigneEditable(int32_t ARang) {
  return LigneValide(ARang) && FConfig->UrlTestModifiable(FLignes[ARang]);
}

bool TContenuSelecResultat::EstCelluleVerrouillee(TListeSelec*, int32_t, int32_t ARang) {
  // Ctrl+Shift unlocks the built-in address for its traces' double-click.
  if (CtrlShiftSeulsEnfonces()) return false;
  // LigneEditable still answers no for a built-in address while the keys are held, so unlocking
  // the cell does not make the address editable or deletable.
  return !LigneEditable(ARang);
}

bool TContenuSelecResultat::PeutSupprimer(TListeSelec*, const std::vector<int32_t>& ALignes, String&) {
  return ALignes.size() == 1 && LigneEditable(ALignes.front());
}

bool TContenuSelecResultat::Supprimer(TListeSelec*, const std::vector<int32_t>& ALignes) {
  TypeTabChaines urls;
  for (int32_t l : ALignes)
    if (LigneEditable(l)) urls.push_back(FLignes[l]);
  if (urls.empty()) return false;
  ConfigAJour()->SupprimerTabUrlTest(urls);
  return true;
}

bool TContenuSelecResultat::Creer(TListeSelec*, TypeEtatValidation, int32_t&) { return true; }

bool TContenuSelecResultat::Editer(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne,
                                   int32_t& ARang) {
  // Holding Ctrl+Shift on an existing row turns the double-click into opening its traces. It
  // returns false even when the file opened, since no text was changed. Creation mode is left out
  // so that a new address can still be typed with those keys down.
  if (AMode != cEditSelecNouveau && CtrlShiftSeulsEnfonces()) {
    const String fichier = EcrireTracesAutoProxy(ARang);
    if (!fichier.empty()) OuvrirEtSignalerEchec(fichier, u"open");
    return false;
  }
  return TContenuSelecTextesHttp::Editer(AListe, AMode, AColonne, ARang);
}

// Returns the path of the file written, or an empty text when the row has no result or no traces,
// or when writing failed. The file name is fixed, so each export replaces the one before.
String TContenuSelecResultat::EcrireTracesAutoProxy(int32_t ARang) {
  if (!LigneValide(ARang)) return String();
  TypeResultatTestConfigClientsHttp r;
  if (!TrouverResultatTestDeUrl(FResultats, FLignes[ARang], r) || r.TracesAutoProxy.empty()) return String();
  // The error_code form reports a missing temporary folder through ec instead of throwing, and the
  // method then gives up quietly.
  std::error_code ec;
  const std::filesystem::path dossier = std::filesystem::temp_directory_path(ec);
  if (ec) return String();
  const std::string chemin = (dossier / "TracesAutoProxy.log").string();
  const std::string octets = ToUtf8(r.TracesAutoProxy);
  try {
    // The length is that of the UTF-8 bytes, not of the original text, since one accented letter
    // takes two bytes. A failed write is shown here, so the caller only has to test for an empty
    // path.
    EcrireFichierAtomique(FromUtf8(chemin), octets.data(), octets.size());
  } catch (const Exception& e) {
    AfficherMessage(e.Message());
    return String();
  }
  return FromUtf8(chemin);
}

// ---------------------------------------------------------------------------
// Proposals

String TextePropositionConfigHttp(const TypePropositionModifConfigClientsHttp& AProposition) {
  // The settings are data (typed by a user, or read from a proposal's
  // source): escaped, so that a name such as "<b>x" shows as those characters.
  auto donnee = [](const String& ATexte, const ResString& AVide) {
    return ATexte.empty() ? LoadResString(AVide) : TInfoColonneListeSelec::TexteHtml(ATexte);
  };
  // Labels are inserted as they are, whereas setting values go through TexteHtml or donnee, which
  // also replaces an empty value with its "none" wording. A new value taken from a proposal needs
  // the same treatment. A kind outside the four cases gives an empty text.
  switch (AProposition.GenreConfigProxy) {
    case gcpConfigSysteme:
      return u"<b>" + LoadResString(SHttpConfigSysteme) + u"</b>";
    case gcpConfigNorvane:
      return u"<b>" + LoadResString(SHttpConfigNorvane) + u"</b><br/><table><tr><td>" + LoadResString(SHttpPourHttp) +
             u"</td><td>" + donnee(AProposition.ProxyHttpNorvane, SHttpPasDeProxy) + u"</td></tr><tr><td>" +
             LoadResString(SHttpPourHttps) + u"</td><td>" + donnee(AProposition.ProxyHttpsNorvane, SHttpPasDeProxy) +
             u"</td></tr><tr><td>" + Format(SHttpDeuxPoints, LoadResString(SHttpServeursAccesDirect)) + u"</td><td>" +
             donnee(JoindreTextesHttp(AProposition.TabExceptionsProxiesNorvane), SHttpAucunServeur) +
             u"</td></tr></table>";
    case gcpUrlConfig:
      return u"<b>" + LoadResString(SHttpUrlConfig) + u"</b><br/>" +
             TInfoColonneListeSelec::TexteHtml(AProposition.UrlConfigProxies);
    case gcpWpad:
      return u"<b>" + LoadResString(SHttpWpad) + u"</b>";
  }
  return String();
}

TContenuSelecProposition::TContenuSelecProposition(IConfigClientsHttp* AConfig,
                                                   const TypeTabPropositionsModifConfigClientsHttp& APropositions)
    : TContenuSelec(true), FConfig(AConfig), FPropositions(DupliquerPropositionsModifConfigClientsHttp(APropositions)) {
  // Texts are built once, in the order of the proposals, so one row number serves both FTextes and
  // FPropositions. FPropositions is this object's own duplicate and does not depend on the
  // caller's array.
  for (const auto& p : FPropositions) FTextes.push_back(TextePropositionConfigHttp(p));
}

bool TContenuSelecProposition::Remplir(TListeSelec*, std::vector<int32_t>& ACocheesUtilisateur,
                                       std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool) {
  ACocheesUtilisateur.clear();
  ADecocheesUtilisateur.clear();
  // The first proposal is checked in advance, so validating without touching the list applies it.
  // With no proposals nothing is checked.
  if (!FPropositions.empty()) ACocheesUtilisateur.push_back(0);
  ANbLignes = static_cast<int32_t>(FPropositions.size());
  return false;
}

bool TContenuSelecProposition::Valider(TListeSelec*, const std::vector<int32_t>& ACocheesUtilisateur,
                                       const std::vector<int32_t>&) {
  // At most one proposal is applied, the first checked. Having none, or a row outside the array,
  // changes nothing and still lets the list close.
  const int32_t rang = PremiereLigneChoisie(ACocheesUtilisateur);
  if (rang >= 0 && rang < static_cast<int32_t>(FPropositions.size()))
    FConfig->AppliquerPropositionModifConfig(FPropositions[rang]);
  return true;
}

String TContenuSelecProposition::GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) {
  return ARang >= 0 && ARang < static_cast<int32_t>(FTextes.size()) ? FTextes[ARang] : String();
}

bool TContenuSelecProposition::EstCelluleVerrouillee(TListeSelec*, int32_t, int32_t) { return true; }

bool TContenuSelecProposition::GetOptionsAffichageCellule(TListeSelec*, int32_t, int32_t,
                                                          TypeOptionsAffichageCellule& AOptions) {
  // The texts contain tags such as <b> and <table>, which would be displayed literally without
  // this option.
  AOptions.FAfficherEnHtml = true;
  return true;
}

// Scales the inherited height rather than fixing a number of pixels: an ordinary row of 20 gives
// 80 here.
int32_t TContenuSelecProposition::GetHauteurLigne(TListeSelec* AListe, int32_t ARang) {
  // Room for a proposal's heading and its three settings; a longer text
  // makes its row taller still (the list fits its rows to their texts).
  return 4 * TContenuSelec::GetHauteurLigne(AListe, ARang);
}
