// Trace files for diagnosis.
//
// `TCustomTraceur` writes a structured text (paragraphs, attributes,
// indentation, optional line numbers and times) in UTF-8 to a file, which
// starts with the UTF-8 signature, or to memory when there is no file or it
// cannot be opened. It never reports a failure to open its file.
//
// `TTraceSimple` is a named, level-gated journal file: a line of level N is
// written when the activation level is at least N. The file is opened, written
// and closed for each line (so it can be read, moved or deleted between lines);
// its folders are created when missing; every write failure is swallowed. All
// live named traces are listed in a process-wide registry in creation order and
// can be reached by name (exact, case included). Neither class locks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "foundation/texts/Flux.h"
#include "platform/core/Delegate.h"
#include "platform/core/Format.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(STraceDesactivee, u"Trace désactivée.");
NV_RESOURCESTRING(STraceActivee, u"Trace activée (%d).");

class TCustomTraceur;
// (tracer, the line just written with its line break)
using TTraceChangeEvent = TDelegate<void(TCustomTraceur*, const String&)>;

class TCustomTraceur {
 public:
  // A non-empty name opens the file at its end (created when missing; others
  // may read it, not write it); an empty name or a failure gives a memory stream.
  explicit TCustomTraceur(StringView ANomFichier);
  TCustomTraceur(const TCustomTraceur&) = delete;
  TCustomTraceur& operator=(const TCustomTraceur&) = delete;
  virtual ~TCustomTraceur();

  bool Actif() const { return FActif; }
  void SetActif(bool v) { FActif = v; }
  int32_t Indentation() const { return FIndentation; }
  void SetIndentation(int32_t v) { FIndentation = v < 0 ? 0 : v; }
  int32_t TailleIndent() const { return FTailleIndent; }
  void SetTailleIndent(int32_t v) { FTailleIndent = v < 1 ? 1 : (v > 8 ? 8 : v); }
  // The output stream (may be empty); a stream given here is owned by the tracer.
  TStream* Stream() const { return FStream.get(); }
  void SetStream(TStream* s) { FStream.reset(s); }
  int32_t LigneCourante() const { return FLigneCourante; }
  bool AvecNumerosDeLigne() const { return FAvecNumerosDeLigne; }
  void SetAvecNumerosDeLigne(bool v) { FAvecNumerosDeLigne = v; }
  bool AvecDateEtHeure() const { return FAvecDateEtHeure; }
  void SetAvecDateEtHeure(bool v) { FAvecDateEtHeure = v; }
  const TTraceChangeEvent& OnTraceChangeEvent() const { return FOnTraceChangeEvent; }
  void SetOnTraceChangeEvent(TTraceChangeEvent e) { FOnTraceChangeEvent = std::move(e); }

  // Each answers the line written (empty when nothing was written).
  virtual String TracerDebutParagraphe(int32_t ATypeParagraphe, StringView ANomParagraphe);
  virtual String TracerChaine(StringView ATexte);
  virtual String TracerChaine(StringView AFormat, std::initializer_list<FormatArg> AArgs);
  virtual String TracerFinParagraphe(int32_t ATypeParagraphe);
  virtual String TracerAttribut(StringView ANomAttribut, StringView AValeur);

 private:
  bool FActif = true;
  int32_t FIndentation = 0;
  int32_t FTailleIndent = 2;
  std::unique_ptr<TStream> FStream;
  int32_t FLigneCourante = 0;
  bool FAvecNumerosDeLigne = false;
  bool FAvecDateEtHeure = false;
  TTraceChangeEvent FOnTraceChangeEvent;
};

class TTraceSimple {
 public:
  TTraceSimple(StringView aNomTrace, StringView aNomFichier, bool aTraceDatee, int32_t aNbNiveaux,
               bool aTracesDeControle);
  TTraceSimple(const TTraceSimple&) = delete;
  TTraceSimple& operator=(const TTraceSimple&) = delete;
  // Deactivates the trace (noting it when control lines are on), then leaves the registry.
  virtual ~TTraceSimple();

  const String& NomTrace() const { return FNomTrace; }
  int32_t NbNiveaux() const { return FNbNiveaux; }
  int32_t Niveau() const { return FNiveauActivation; }
  void SetNiveau(int32_t aNiveau) { Activer(aNiveau); }
  String NomFichier() { return GetNomFichier(); }
  int32_t NiveauIndentation() const { return FNiveauIndentation; }

  // The first registered trace of that exact name, or none.
  static TTraceSimple* Trouver(StringView aNomTrace);
  // The live traces, in creation order.
  static size_t NombreTraces();

  void Activer(int32_t aNiveau);
  static void Activer(StringView aNomTrace, int32_t aNiveau);
  void Desactiver();
  void Indenter();
  void Desindenter();

  void Tracer(StringView aTrace, int32_t aNiveau);
  static void Tracer(StringView aNomTrace, StringView aTrace, int32_t aNiveau);
  void FormatterEtTracer(StringView aFormatTrace, std::initializer_list<FormatArg> aArgs, int32_t aNiveau);
  static void FormatterEtTracer(StringView aNomTrace, StringView aFormatTrace, std::initializer_list<FormatArg> aArgs,
                                int32_t aNiveau);
  void TracerSi(StringView aTrace, bool aCond, int32_t aNiveau);

  // Deletes the trace's file (failures ignored).
  void Effacer();
  static void Effacer(StringView aNomTrace);

  // Destroys every trace still registered, first created first (end of process).
  static void DetruireTout();

 protected:
  virtual String GetNomFichier();
  virtual void SurChangementActivation(int32_t aAncienNiveau, int32_t aNouveauNiveau);
  // Writes one line whatever the level; failures are swallowed.
  void EcrireLigne(StringView aTrace);

 private:
  String FNomTrace;
  String FNomFichierTrace;
  int32_t FNbNiveaux;
  int32_t FNiveauActivation = 0;
  int32_t FNiveauIndentation = 0;
  bool FTraceDatee;
  bool FTracesControle;
};

// The key, under the local machine, whose integer values give the activation
// levels of the named traces ("EtatsServeur", ...).
inline constexpr const char16_t* CleRegistreTraces = u"Software\\Norvane\\Traces";
// The activation level stored under CleRegistreTraces for that value name, or
// `aDefaut` when the value is absent, unreadable or not an integer.
int32_t NiveauTraceRegistre(StringView aNomValeur, int32_t aDefaut = 0);
