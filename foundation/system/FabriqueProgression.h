// The progress object behind `IProgression` and the factory that creates it.
//
// Value updates are throttled: after a value goes to the factory, the next
// one waits 250 ms, except the minimum and the maximum (and values beyond
// them), which go at once. A value held back is not lost: when no later value
// takes its place, it is delivered once the 250 ms have passed, from the
// process's delivery thread. Calls to the factory for one progress never
// overlap (the delivery takes the progress's lock), but the factory, which is
// asynchronous by contract, may receive that delayed call from the delivery
// thread. An exception raised by the factory during a delayed delivery is
// raised by the progress's next operation that calls the factory; any other
// factory exception reaches the caller directly.
//
// With a remote factory the user cannot interrupt: NVPOAvecInterruption is
// never kept, EstInterrompue is false and GetScreenRect answers an empty
// rectangle.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/system/I_Progression.h"
#include "foundation/objects/ObjetInterfacable.h"

// The tick counter in milliseconds; replaceable for tests.
using TypeHorlogeMs = int64_t (*)();

class TProgressionFabriqueAsync : public TAvecInterfaces<TObjetInterfacable, IProgression> {
 public:
  static constexpr int64_t CDelaiMajValeur = 250;

  // A new identifier; calls the factory's Instancier. `horloge`: the tick
  // counter (TickCountMs when empty).
  TProgressionFabriqueAsync(const RefPtr<IFabriqueProgressionAsync>& fabrique, TNVPatienceOptions options,
                            const String& caption, TypeHorlogeMs horloge = nullptr);
  // Calls the factory's Liberer; an exception it raises here is discarded.
  ~TProgressionFabriqueAsync() override;

  bool EstInterrompue() override;
  void NettoyerInterruption() override;
  void SetTitre(const String& ATexte) override;
  void SetTexteInfo(const String& ATexte) override;
  int32_t GetValeur() override;
  void SetValeur(int32_t AValeur) override;
  int32_t GetValeurMin() override;
  void SetValeurMin(int32_t AValeurMin) override;
  int32_t GetValeurMax() override;
  void SetValeurMax(int32_t AValeurMax) override;
  void Avancer(int32_t APas) override;
  TNVPatienceOptions GetOptions() override { return FOptions; }
  void SetOptions(TNVPatienceOptions AOptions) override;
  bool EstAffichee() override { return FAffichee; }
  TRectEcran GetScreenRect() override;
  void Afficher() override;
  void Masquer() override;

  const GUID& Identifiant() const { return FIdentifiant; }

  // The value state shared with the delivery thread.
  struct TEtatValeur;

 private:
  GUID FIdentifiant;
  RefPtr<IFabriqueProgressionAsync> FFabrique;
  RefPtr<IFabriqueProgressionAsyncLocale> FFabriqueLocale;
  std::shared_ptr<TEtatValeur> FEtat;  // earliest next update, value, last value sent
  int32_t FValeurMin = 0;
  int32_t FValeurMax = 100;
  TNVPatienceOptions FOptions;
  bool FAffichee = false;
};

class TFabriqueProgression : public TAvecInterfaces<TObjetInterfacable, IFabriqueProgression> {
 public:
  explicit TFabriqueProgression(const RefPtr<IFabriqueProgressionAsync>& fabrique);

  RefPtr<IFabriqueProgressionAsync> GetFabriqueAsync() override { return FFabrique; }
  RefPtr<IProgression> CreerProgression(TNVPatienceOptions AOptions, const String& ACaption) override;

 private:
  RefPtr<IFabriqueProgressionAsync> FFabrique;
};

RefPtr<IFabriqueProgression> CreerFabriqueProgression(const RefPtr<IFabriqueProgressionAsync>& fabrique);
