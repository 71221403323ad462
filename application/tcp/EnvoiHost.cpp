/*
 * Turns the host descriptions into XML bytes and fills them back from received bytes. Serialiser
 * goes through SerialiserDocument, which builds the root and calls the virtual EcrireXml;
 * Deserialiser checks the prefix, then DeserialiserDocument parses and calls the virtual LireXml.
 * The derived overrides run the base version first, so shared and specific fields lie side by side
 * under one root. Enumerations travel by name and numbers as decimal text, through the small
 * helpers at the top. The element names in an EcrireXml and its LireXml must stay paired, as
 * nothing else ties them together.
 */
#include "application/tcp/EnvoiHost.h"

#include "platform/core/Guid.h"
#include "serialisation/documents/DomXml.h"

namespace {

// The name comes from the enumeration's type information, so renaming an enumerator changes the
// document, while moving it does not.
template <class E>
String NomValeurHost(E AValeur) {
  return TypeInfo<E>()->NomValeur(static_cast<int32_t>(AValeur));
}

// An unknown name matches no value.
template <class E>
bool ValeurHost(StringView ANom, E& AValeur) {
  // Reads into a local ordinal, so AValeur keeps its previous value when the name is unknown; the
  // callers rely on this to hold a default.
  int32_t ordinal = 0;
  if (!TypeInfo<E>()->ValeurDeNom(ANom, ordinal)) return false;
  AValeur = static_cast<E>(ordinal);
  return true;
}

// An empty value still yields its element, without a text child, so the reader finds a mandatory
// field present even when it is empty.
void AjouterElementHost(TDomNoeud& APere, StringView ANom, StringView AValeur) {
  TDomNoeud e = APere.AjouterEnfant(APere.CreerElement(ANom));
  if (!AValeur.empty()) e.AjouterEnfant(e.CreerTexte(AValeur));
}

String TexteBooleen(bool AValeur) { return AValeur ? u"true" : u"false"; }

// Any text other than "1" or "true" (in any letter case) reads as false, an empty one included.
bool LireBooleen(StringView ATexte) {
  return ATexte == u"1" || SameText(ATexte, u"true");
}

// A decimal number of the type, or false.
template <class T>
bool LireEntier(StringView ATexte, T& AValeur) {
  // AValeur is written only on success, so a caller can set its default beforehand. A plus sign, a
  // space or a lone "-" is refused.
  if (ATexte.empty()) return false;
  int64_t v = 0;
  size_t i = 0;
  bool negatif = false;
  if (ATexte[0] == u'-') {
    negatif = true;
    i = 1;
  }
  if (i == ATexte.size()) return false;
  for (; i < ATexte.size(); ++i) {
    if (ATexte[i] < u'0' || ATexte[i] > u'9') return false;
    v = v * 10 + (ATexte[i] - u'0');
    // Stops the accumulation long before int64_t could overflow, however many digits follow. The
    // bound is the uint32_t maximum, wide enough for the integer types read here; the exact range
    // of T is checked after the sign is applied.
    if (v > 0xFFFFFFFFll) return false;
  }
  if (negatif) v = -v;
  // For a uint16_t, "70000" passes the digit loop but exceeds 65535 and is refused; "-1" fails
  // against the minimum 0.
  if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) || v > static_cast<int64_t>(std::numeric_limits<T>::max()))
    return false;
  AValeur = static_cast<T>(v);
  return true;
}

// Widening to int64_t makes a uint8_t print as a number and keeps a uint32_t such as 4294967295
// positive.
template <class T>
String EntierEnTexte(T AValeur) {
  return IntToStr(static_cast<int64_t>(AValeur));
}

// Its first two characters are the "<?" that both Deserialiser methods require before they parse.
const char kDeclarationXmlHost[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

}  // namespace

// ---------------------------------------------------------------------------

TypeGenreProcess GenreProcessDepuisGenreApplication(TypeGenreApplicationNorvane AGenre) {
  switch (AGenre) {
    case GANV_Client: return GP_Client;
    case GANV_ServeurDonnees: return GP_Serveur;
    case GANV_Relais: return GP_Relais;
    case GANV_ServeurHttp: return GP_ServeurHttp;
    case GANV_Controleur: return GP_Controleur;
    case GANV_ServiceWeb: return GP_ServiceWeb;
    // The six administration kinds share one process kind, so the way back is lossy:
    // GANV_AdminRelais becomes GP_AdminClientControleur, which returns as GANV_AdminControleur.
    case GANV_AdminServeurDonnees:
    case GANV_AdminRelais:
    case GANV_AdminServeurHttp:
    case GANV_AdminControleur:
    case GANV_AdminServiceWeb:
    case GANV_AdminClientEchangeData: return GP_AdminClientControleur;
    case GANV_ClientEchangeData: return GP_ClientEchangeData;
    // Kinds without a counterpart, such as GANV_Monoposte, end here and come back as
    // GANV_Indefini.
    default: return GP_Inconnu;
  }
}

TypeGenreApplicationNorvane GenreApplicationDepuisGenreProcess(TypeGenreProcess AGenre) {
  switch (AGenre) {
    case GP_Client: return GANV_Client;
    case GP_Serveur: return GANV_ServeurDonnees;
    case GP_Relais: return GANV_Relais;
    case GP_ServeurHttp: return GANV_ServeurHttp;
    case GP_Controleur: return GANV_Controleur;
    case GP_ServiceWeb: return GANV_ServiceWeb;
    case GP_AdminClientControleur: return GANV_AdminControleur;
    case GP_ClientEchangeData: return GANV_ClientEchangeData;
    default: return GANV_Indefini;
  }
}

namespace {
// Indexed by the ordinal of TypeOptionLancement: the order must follow that enumeration, and a new
// option also needs the bound 3 raised in both loops below.
const char16_t* const kNomsOptionsLancement[] = {u"MAJ", u"ZIR", u"RCNX"};
}

String OptionsLancementEnTexte(const TypeOptionsLancement& AOptions) {
  // The leading separator lets each name be searched with a ";" on both sides. Options 0 and 2
  // give ";MAJ;RCNX;", and an empty set gives ";".
  String texte = u";";
  for (int i = 0; i < 3; ++i)
    if (AOptions.Contains(static_cast<TypeOptionLancement>(i))) texte += String(kNomsOptionsLancement[i]) + u";";
  return texte;
}

// The enclosing separators prevent a match inside a longer name. Order does not matter, unknown
// names are ignored, and the comparison is case-sensitive.
TypeOptionsLancement OptionsLancementDepuisTexte(StringView ATexte) {
  TypeOptionsLancement options;
  for (int i = 0; i < 3; ++i)
    if (ATexte.find(u";" + String(kNomsOptionsLancement[i]) + u";") != StringView::npos)
      options.Include(static_cast<TypeOptionLancement>(i));
  return options;
}

// ---------------------------------------------------------------------------
// TEnvoiHost

void TEnvoiHost::EcrireXml(TDomNoeud& ANoeudPere) {
  AjouterElementHost(ANoeudPere, u"GenreProduit", NomValeurHost(FGenreProduit));
  AjouterElementHost(ANoeudPere, u"GenreApplication", NomValeurHost(FGenreApplication));
  // Derived from the application kind, not stored. LireXml turns to it only when GenreApplication
  // is absent.
  AjouterElementHost(ANoeudPere, u"GenreProcess", NomValeurHost(GenreProcessDepuisGenreApplication(FGenreApplication)));
  // One element of the same name per version part; their order in the document is the order of the
  // parts.
  for (uint32_t numero : FVersion.Numeros) AjouterElementHost(ANoeudPere, u"NumeroVersion", EntierEnTexte(numero));
  AjouterElementHost(ANoeudPere, u"StrVersion", FStrVersion);
  AjouterElementHost(ANoeudPere, u"PaysDistribution", NomValeurHost(FPaysDeDistribution));
  AjouterElementHost(ANoeudPere, u"VersionFormatPaquet", EntierEnTexte(FVersionFormatPaquet));
  AjouterElementHost(ANoeudPere, u"VersionWindows", FVersionWindows);
}

// The result reports completeness and does not stop the reading: the remaining fields are still
// filled after a gap. An enumeration name that is present but unknown leaves the field as it was
// and does not count as missing.
bool TEnvoiHost::LireXml(const TDomNoeud& ANoeud) {
  bool complet = true;
  TDomNoeud e = ANoeud.EnfantNomme(u"GenreProduit");
  if (!e)
    complet = false;
  else
    ValeurHost(e.Texte(), FGenreProduit);
  e = ANoeud.EnfantNomme(u"GenreApplication");
  if (e) {
    ValeurHost(e.Texte(), FGenreApplication);
  } else if (TDomNoeud p = ANoeud.EnfantNomme(u"GenreProcess")) {
    // An unknown process name leaves GP_Inconnu, which maps to GANV_Indefini.
    TypeGenreProcess genre = GP_Inconnu;
    ValeurHost(p.Texte(), genre);
    FGenreApplication = GenreApplicationDepuisGenreProcess(genre);
  } else {
    complet = false;
  }
  // Collected apart, then replaces the whole version, so parts from an earlier read never remain;
  // with no NumeroVersion element the list is empty.
  std::vector<uint32_t> numeros;
  for (TDomNoeud n = ANoeud.PremierEnfant(); n; n = n.Suivant()) {
    if (!n.EstElement() || !n.NomEst(u"NumeroVersion")) continue;
    uint32_t numero = 0;
    if (!LireEntier(n.Texte(), numero)) {
      complet = false;
      continue;
    }
    numeros.push_back(numero);
  }
  FVersion = TypeVersion::Create(std::move(numeros));
  if ((e = ANoeud.EnfantNomme(u"StrVersion"))) FStrVersion = e.Texte();
  if ((e = ANoeud.EnfantNomme(u"PaysDistribution"))) ValeurHost(e.Texte(), FPaysDeDistribution);
  // An absent or unreadable format number means 1, not the 5 that a new object starts with,
  // because LireEntier leaves the preset untouched on failure.
  FVersionFormatPaquet = 1;
  if ((e = ANoeud.EnfantNomme(u"VersionFormatPaquet"))) LireEntier(e.Texte(), FVersionFormatPaquet);
  e = ANoeud.EnfantNomme(u"VersionWindows");
  FVersionWindows = e ? e.Texte() : String();
  return complet;
}

// EcrireXml is virtual, so a derived object writes its own fields too. The declaration is put in
// front of the root's text by hand, and the result carries no terminating zero.
TBytes TEnvoiHost::SerialiserDocument() {
  TDomDocument document;
  TDomNoeud racine = document.CreerElement(u"Root");
  document.SetRacine(racine);
  racine = document.Racine();
  EcrireXml(racine);
  std::string texte = kDeclarationXmlHost;
  texte += ToUtf8(racine.Xml());
  return TBytes(texte.begin(), texte.end());
}

bool TEnvoiHost::DeserialiserDocument(const TBytes& ABuffer) {
  // The size test comes first so that both indexed bytes exist. A refusal here leaves the fields
  // unchanged.
  if (ABuffer.size() <= 2 || ABuffer[0] != '<' || ABuffer[1] != '?') return false;
  TDomDocument document;
  if (!document.ChargerOctets(ABuffer.data(), ABuffer.size())) return false;
  TDomNoeud racine = document.Racine();
  if (!racine) return false;
  return LireXml(racine);
}

// ---------------------------------------------------------------------------
// TEnvoiHostServeur

void TEnvoiHostServeur::EcrireXml(TDomNoeud& ANoeudPere) {
  TEnvoiHost::EcrireXml(ANoeudPere);
  AjouterElementHost(ANoeudPere, u"NomFichier", FNomFichier);
  AjouterElementHost(ANoeudPere, u"Host", FHost);
  AjouterElementHost(ANoeudPere, u"PortTcp", EntierEnTexte(FPortTCP));
  AjouterElementHost(ANoeudPere, u"IdentServeurDonnees", EntierEnTexte(FIdentServeurDonnees));
  AjouterElementHost(ANoeudPere, u"NomPlanning", FNomPlanning);
  AjouterElementHost(ANoeudPere, u"IdentifiantBase", FIdentifiantBase);
  AjouterElementHost(ANoeudPere, u"EstUneBaseClient", TexteBooleen(FEstUneBaseClient));
  for (const String& url : FUrlsEspaces) AjouterElementHost(ANoeudPere, u"UrlEspace", url);
}

bool TEnvoiHostServeur::LireXml(const TDomNoeud& ANoeud) {
  // The base result is the starting value, so a gap in the shared fields also makes the server
  // description incomplete.
  bool complet = TEnvoiHost::LireXml(ANoeud);
  TDomNoeud e;
  if ((e = ANoeud.EnfantNomme(u"NomFichier")))
    FNomFichier = e.Texte();
  else
    complet = false;
  if ((e = ANoeud.EnfantNomme(u"Host")))
    FHost = e.Texte();
  else
    complet = false;
  if ((e = ANoeud.EnfantNomme(u"PortTcp"))) {
    // A port that is present but unreadable, such as "70000", becomes 0 without making the
    // description incomplete; only a missing element does.
    if (!LireEntier(e.Texte(), FPortTCP)) FPortTCP = 0;
  } else {
    complet = false;
  }
  if ((e = ANoeud.EnfantNomme(u"IdentServeurDonnees"))) {
    if (!LireEntier(e.Texte(), FIdentServeurDonnees)) FIdentServeurDonnees = 0;
  } else {
    complet = false;
  }
  e = ANoeud.EnfantNomme(u"NomPlanning");
  // The placeholder marks an absent element only.
  FNomPlanning = e ? e.Texte() : String(u"???");
  if ((e = ANoeud.EnfantNomme(u"IdentifiantBase")))
    FIdentifiantBase = e.Texte();
  else
    complet = false;
  e = ANoeud.EnfantNomme(u"EstUneBaseClient");
  FEstUneBaseClient = e && LireBooleen(e.Texte());
  // Cleared first so that reading twice into the same object does not accumulate addresses.
  FUrlsEspaces.clear();
  for (TDomNoeud n = ANoeud.PremierEnfant(); n; n = n.Suivant())
    if (n.EstElement() && n.NomEst(u"UrlEspace")) FUrlsEspaces.push_back(n.Texte());
  return complet;
}

void TEnvoiHostServeur::Serialiser(TypeVersionHostServeur AVersion, TBytes& ABuffer) {
  ABuffer.clear();
  if (AVersion == VHS_HostServeur) ABuffer = SerialiserDocument();
}

bool TEnvoiHostServeur::Deserialiser(const TBytes& ABuffer) {
  if (ABuffer.size() <= 2 || ABuffer[0] != '<' || ABuffer[1] != '?') return false;
  // Set once the prefix is accepted, before parsing, so it holds even if the document then proves
  // unreadable or incomplete.
  FVersionDeserialisation = VHS_HostServeur;
  return DeserialiserDocument(ABuffer);
}

// The older client versions map to server versions for which Serialiser leaves the buffer empty:
// VHC_HostClientAvant2012 gives VHS_HostServeur2, hence no bytes.
TypeVersionHostServeur TEnvoiHostServeur::GetVersionDepuisClient(TypeVersionHostClient AVersionClient) {
  switch (AVersionClient) {
    case VHC_HostClientOldPL: return VHS_HostServeurOldPL;
    case VHC_HostClientAvant2012:
    case VHC_HostClientAvant2013: return VHS_HostServeur2;
    default: return VHS_HostServeur;
  }
}

// ---------------------------------------------------------------------------
// TEnvoiHostClient

void TEnvoiHostClient::EcrireXml(TDomNoeud& ANoeudPere) {
  TEnvoiHost::EcrireXml(ANoeudPere);
  AjouterElementHost(ANoeudPere, u"Host", FHost);
  AjouterElementHost(ANoeudPere, u"IdPoste", FIdPoste);
  AjouterElementHost(ANoeudPere, u"Options", OptionsLancementEnTexte(FOptions));
  AjouterElementHost(ANoeudPere, u"IdSession", FIdSession);
  AjouterElementHost(ANoeudPere, u"TailleBufferReception", EntierEnTexte(FTailleBufferReception));
  AjouterElementHost(ANoeudPere, u"TailleBufferEmission", EntierEnTexte(FTailleBufferEmission));
  AjouterElementHost(ANoeudPere, u"AdresseDistant", FAdresseServeurDistant);
  AjouterElementHost(ANoeudPere, u"PortDistant", EntierEnTexte(FPortServeurDistant));
  AjouterElementHost(ANoeudPere, u"ConnexionInterne", TexteBooleen(FConnexionInterne));
  AjouterElementHost(ANoeudPere, u"ProcessId", EntierEnTexte(FProcessId));
}

// Beyond the shared fields, Host alone is mandatory here; the others fall back to a default, which
// also wipes values left by an earlier read.
bool TEnvoiHostClient::LireXml(const TDomNoeud& ANoeud) {
  bool complet = TEnvoiHost::LireXml(ANoeud);
  TDomNoeud e;
  if ((e = ANoeud.EnfantNomme(u"Host")))
    FHost = e.Texte();
  else
    complet = false;
  e = ANoeud.EnfantNomme(u"IdPoste");
  FIdPoste = e ? e.Texte() : String();
  e = ANoeud.EnfantNomme(u"Options");
  FOptions = e ? OptionsLancementDepuisTexte(e.Texte()) : TypeOptionsLancement();
  e = ANoeud.EnfantNomme(u"IdSession");
  // A client that sends no session identifier gets a fresh one at each read, so two reads of the
  // same bytes then differ.
  FIdSession = e ? e.Texte() : GUIDToString(NewGUID());
  FTailleBufferReception = 65536;
  // The && makes the parse run only when the element exists; absent or unreadable, the size is
  // 65536.
  if ((e = ANoeud.EnfantNomme(u"TailleBufferReception")) && !LireEntier(e.Texte(), FTailleBufferReception))
    FTailleBufferReception = 65536;
  FTailleBufferEmission = 65536;
  if ((e = ANoeud.EnfantNomme(u"TailleBufferEmission")) && !LireEntier(e.Texte(), FTailleBufferEmission))
    FTailleBufferEmission = 65536;
  e = ANoeud.EnfantNomme(u"AdresseDistant");
  FAdresseServeurDistant = e ? e.Texte() : String();
  FPortServeurDistant = 0;
  if ((e = ANoeud.EnfantNomme(u"PortDistant")) && !LireEntier(e.Texte(), FPortServeurDistant))
    FPortServeurDistant = 0;
  e = ANoeud.EnfantNomme(u"ConnexionInterne");
  // Absent means true here, whereas an absent EstUneBaseClient on the server side means false.
  FConnexionInterne = e ? LireBooleen(e.Texte()) : true;
  FProcessId = 0;
  if ((e = ANoeud.EnfantNomme(u"ProcessId")) && !LireEntier(e.Texte(), FProcessId)) FProcessId = 0;
  return complet;
}

void TEnvoiHostClient::Serialiser(TypeVersionHostClient AVersion, TBytes& ABuffer) {
  ABuffer.clear();
  if (AVersion == VHC_HostClient) ABuffer = SerialiserDocument();
}

bool TEnvoiHostClient::Deserialiser(const TBytes& ABuffer) {
  if (ABuffer.size() <= 2 || ABuffer[0] != '<' || ABuffer[1] != '?') return false;
  FVersionDeserialisation = VHC_HostClient;
  return DeserialiserDocument(ABuffer);
}
