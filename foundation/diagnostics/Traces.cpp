#include "foundation/diagnostics/Traces.h"

#include <algorithm>
#include <vector>

#include "foundation/texts/DateFormat.h"
#include "foundation/texts/Horloges.h"
#include "foundation/system/NVPath.h"
#include "platform/system/Registry.h"
#include "platform/system/SettingsRoot.h"

namespace {

// The current local time in a fixed format; the separators are always "/" and
// ":" so that trace files read the same whatever the user's locale.
String MaintenantFormate(StringView format) {
  static const TParametresDate parametres;
  return FormaterDateHeure(format, UtcMsEnDateTime(MaintenantUtcMs(), false), parametres);
}

constexpr uint8_t kSignatureUtf8[3] = {0xEF, 0xBB, 0xBF};

}  // namespace

// ---------------------------------------------------------------------------
// TCustomTraceur

TCustomTraceur::TCustomTraceur(StringView ANomFichier) {
  if (!ANomFichier.empty()) {
    try {
      String chemin(ANomFichier);
      std::string natif;
      bool existe = EssayerCheminNatif(chemin, natif) && std::filesystem::exists(natif);
      if (existe) {
        FStream = std::make_unique<TFileStream>(chemin, fmOpenWrite | fmShareDenyWrite);
        FStream->Seek(0, soEnd);
      } else {
        FStream = std::make_unique<TFileStream>(chemin, fmCreate | fmShareDenyWrite);
      }
    } catch (const std::exception&) {
      FStream.reset();
    }
  }
  if (!FStream) FStream = std::make_unique<TMemoryStream>();
}

TCustomTraceur::~TCustomTraceur() = default;

String TCustomTraceur::TracerChaine(StringView ATexte) {
  if (!FActif || ATexte.empty()) return String();
  ++FLigneCourante;
  String ligne;
  if (FAvecNumerosDeLigne) ligne += Format(u"[ %5d ] ", FLigneCourante);
  if (FAvecDateEtHeure) ligne += MaintenantFormate(u"dd/mm/yy hh:nn:ss") + u" | ";
  if (FIndentation != 0) {
    String indentation(static_cast<size_t>(FIndentation) * static_cast<size_t>(FTailleIndent), u' ');
    String texte;
    texte.reserve(ATexte.size());
    for (size_t i = 0; i < ATexte.size(); ++i) {
      if (ATexte[i] == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') {
        texte += u"\r\n";
        texte += indentation;
        ++i;
      } else {
        texte += ATexte[i];
      }
    }
    ligne += indentation;
    ligne += texte;
  } else {
    ligne += ATexte;
  }
  ligne += u"\r\n";
  if (FStream) {
    std::string octets = ToUtf8(ligne);
    if (FStream->Position() == 0) FStream->WriteBuffer(kSignatureUtf8, sizeof kSignatureUtf8);
    FStream->WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
    if (FOnTraceChangeEvent) FOnTraceChangeEvent(this, ligne);
  }
  return ligne;
}

String TCustomTraceur::TracerChaine(StringView AFormat, std::initializer_list<FormatArg> AArgs) {
  return TracerChaine(Format(AFormat, AArgs));
}

String TCustomTraceur::TracerDebutParagraphe(int32_t, StringView ANomParagraphe) {
  return TracerChaine(ANomParagraphe);
}

String TCustomTraceur::TracerFinParagraphe(int32_t) { return String(); }

String TCustomTraceur::TracerAttribut(StringView ANomAttribut, StringView AValeur) {
  String texte(ANomAttribut);
  texte += u" = ";
  texte += AValeur;
  return TracerChaine(texte);
}

// ---------------------------------------------------------------------------
// TTraceSimple

namespace {

// The registry of live named traces; it does not own them.
std::vector<TTraceSimple*>*& RegistreTraces() {
  static std::vector<TTraceSimple*>* registre = nullptr;
  return registre;
}

std::vector<TTraceSimple*>& RegistreTracesCree() {
  auto& registre = RegistreTraces();
  if (!registre) registre = new std::vector<TTraceSimple*>();
  return *registre;
}

}  // namespace

TTraceSimple::TTraceSimple(StringView aNomTrace, StringView aNomFichier, bool aTraceDatee, int32_t aNbNiveaux,
                           bool aTracesDeControle)
    : FNomTrace(aNomTrace),
      FNomFichierTrace(aNomFichier),
      FNbNiveaux(aNbNiveaux),
      FTraceDatee(aTraceDatee),
      FTracesControle(aTracesDeControle) {
  RegistreTracesCree().push_back(this);
}

TTraceSimple::~TTraceSimple() {
  Desactiver();
  if (auto* registre = RegistreTraces()) {
    auto it = std::find(registre->begin(), registre->end(), this);
    if (it != registre->end()) registre->erase(it);
  }
}

TTraceSimple* TTraceSimple::Trouver(StringView aNomTrace) {
  auto* registre = RegistreTraces();
  if (!registre) return nullptr;
  for (TTraceSimple* trace : *registre)
    if (trace->FNomTrace == aNomTrace) return trace;
  return nullptr;
}

size_t TTraceSimple::NombreTraces() {
  auto* registre = RegistreTraces();
  return registre ? registre->size() : 0;
}

void TTraceSimple::DetruireTout() {
  auto*& registre = RegistreTraces();
  if (!registre) return;
  // Each destructor removes its trace from the front of the list.
  while (!registre->empty()) delete registre->front();
  delete registre;
  registre = nullptr;
}

String TTraceSimple::GetNomFichier() { return FNomFichierTrace; }

void TTraceSimple::Activer(int32_t aNiveau) {
  int32_t ancien = FNiveauActivation;
  FNiveauActivation = aNiveau;
  SurChangementActivation(ancien, aNiveau);
}

void TTraceSimple::Activer(StringView aNomTrace, int32_t aNiveau) {
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->Activer(aNiveau);
}

void TTraceSimple::Desactiver() {
  if (FNiveauActivation == 0) return;
  TracerSi(LoadResString(STraceDesactivee), FTracesControle, 1);
  FNiveauActivation = 0;
}

void TTraceSimple::SurChangementActivation(int32_t aAncienNiveau, int32_t aNouveauNiveau) {
  if (!FTracesControle || aAncienNiveau == aNouveauNiveau) return;
  if (aNouveauNiveau <= 0)
    EcrireLigne(LoadResString(STraceDesactivee));
  else
    EcrireLigne(Format(STraceActivee, aNouveauNiveau));
}

void TTraceSimple::Indenter() { FNiveauIndentation += 2; }

void TTraceSimple::Desindenter() {
  if (FNiveauIndentation >= 2) FNiveauIndentation -= 2;
}

void TTraceSimple::Tracer(StringView aTrace, int32_t aNiveau) {
  if (FNiveauActivation >= aNiveau) EcrireLigne(aTrace);
}

void TTraceSimple::Tracer(StringView aNomTrace, StringView aTrace, int32_t aNiveau) {
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->Tracer(aTrace, aNiveau);
}

void TTraceSimple::FormatterEtTracer(StringView aFormatTrace, std::initializer_list<FormatArg> aArgs,
                                     int32_t aNiveau) {
  if (FNiveauActivation >= aNiveau) EcrireLigne(Format(aFormatTrace, aArgs));
}

void TTraceSimple::FormatterEtTracer(StringView aNomTrace, StringView aFormatTrace,
                                     std::initializer_list<FormatArg> aArgs, int32_t aNiveau) {
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->FormatterEtTracer(aFormatTrace, aArgs, aNiveau);
}

void TTraceSimple::TracerSi(StringView aTrace, bool aCond, int32_t aNiveau) {
  if (aCond) Tracer(aTrace, aNiveau);
}

void TTraceSimple::Effacer() {
  std::string natif;
  if (!EssayerCheminNatif(GetNomFichier(), natif)) return;
  std::error_code ignore;
  std::filesystem::remove(natif, ignore);
}

void TTraceSimple::Effacer(StringView aNomTrace) {
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->Effacer();
}

void TTraceSimple::EcrireLigne(StringView aTrace) {
  try {
    String fichier = GetNomFichier();
    std::string natif;
    if (!EssayerCheminNatif(fichier, natif)) return;
    std::unique_ptr<TFileStream> flux;
    if (std::filesystem::exists(natif)) {
      flux = std::make_unique<TFileStream>(fichier, fmOpenReadWrite | fmShareDenyWrite);
    } else {
      std::filesystem::path dossier = std::filesystem::path(natif).parent_path();
      if (!dossier.empty() && EnsureFolder(dossier) != ERROR_SUCCESS) return;
      flux = std::make_unique<TFileStream>(fichier, fmCreate | fmShareDenyWrite);
    }
    flux->Seek(0, soEnd);
    String indentation(static_cast<size_t>(FNiveauIndentation), u' ');
    String ligne = FTraceDatee
                       ? Format(u"%s : %s%s\r\n", MaintenantFormate(u"dd/mm/yyyy hh:nn:ss:zzz"), indentation, aTrace)
                       : Format(u"%s%s\r\n", indentation, aTrace);
    std::string octets = ToUtf8(ligne);
    flux->WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  } catch (...) {
    // A trace never disturbs its caller: the line is lost.
  }
}

// ---------------------------------------------------------------------------

int32_t NiveauTraceRegistre(StringView aNomValeur, int32_t aDefaut) {
  DWORD niveau = 0;
  if (RegReadDword(HKEY_LOCAL_MACHINE, CleRegistreTraces, aNomValeur, niveau) != ERROR_SUCCESS) return aDefaut;
  return static_cast<int32_t>(niveau);
}
