// Progress reports of long operations. An `IProgression` (title, information
// text, a value between a minimum and a maximum, interruption by the user)
// draws nothing: it forwards every change, tagged with its GUID, to a progress
// factory `IFabriqueProgressionAsync`, local (the wait forms, which can also
// report an interruption and their screen rectangle) or remote (a server's
// long operation shown in the console).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

// Bit positions of TNVPatienceOptions. Options 3 to 7 only pass through to the
// factory, which lays out its display with them.
enum TNVPatienceOption : uint8_t {
  NVPOAvecInterruption = 0,  // the user may interrupt
  NVPOInfinie = 1,           // no bounds
  NVPODecroissant = 2,       // the value goes down
  NVPOInfoSecondaire = 3,
  NVPOPourcentageProgression = 4,
  NVPOChiffreProgression = 5,
  NVPOAfficherRestant = 6,
  NVPOForcerProcessMessage = 7,
};

// The set of options, one byte as the system stores it.
struct TNVPatienceOptions {
  uint8_t Bits = 0;

  constexpr TNVPatienceOptions() = default;
  constexpr TNVPatienceOptions(std::initializer_list<TNVPatienceOption> options) {
    for (TNVPatienceOption o : options) Bits |= Masque(o);
  }
  constexpr bool Contient(TNVPatienceOption o) const { return (Bits & Masque(o)) != 0; }
  constexpr TNVPatienceOptions& Inclure(TNVPatienceOption o) {
    Bits |= Masque(o);
    return *this;
  }
  constexpr TNVPatienceOptions& Exclure(TNVPatienceOption o) {
    Bits &= static_cast<uint8_t>(~Masque(o));
    return *this;
  }
  friend constexpr bool operator==(TNVPatienceOptions a, TNVPatienceOptions b) { return a.Bits == b.Bits; }

 private:
  static constexpr uint8_t Masque(TNVPatienceOption o) { return static_cast<uint8_t>(1u << o); }
};

// A rectangle of the screen, in pixels.
struct TRectEcran {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend constexpr bool operator==(const TRectEcran&, const TRectEcran&) = default;
};

// The display side of progress reports; every operation names the progress by
// its identifier. Invokable: a remote peer may implement it.
struct IFabriqueProgressionAsync : IInterface {
  NV_IID("{894EF628-A664-48B0-9B11-8D16CFE8ECC8}", IInterface);
  virtual void Instancier(const GUID& AIdentifiant, TNVPatienceOptions AOptions, const String& ACaption) = 0;
  virtual void Liberer(const GUID& AIdentifiant) = 0;
  virtual void Afficher(const GUID& AIdentifiant) = 0;
  virtual void Masquer(const GUID& AIdentifiant) = 0;
  virtual void SetChangeTitre(const GUID& AIdentifiant, const String& ATexte) = 0;
  virtual void SetTexteInfo(const GUID& AIdentifiant, const String& ATexte) = 0;
  virtual void SetValeur(const GUID& AIdentifiant, int32_t AValeur) = 0;
  virtual void SetValeurMin(const GUID& AIdentifiant, int32_t AValeurMin) = 0;
  virtual void SetValeurMax(const GUID& AIdentifiant, int32_t AValeurMax) = 0;
  virtual void SetOptions(const GUID& AIdentifiant, TNVPatienceOptions AOptions) = 0;
};

// A factory in this process: it can report an interruption request and the
// display's screen rectangle.
struct IFabriqueProgressionAsyncLocale : IFabriqueProgressionAsync {
  NV_IID("{A16925AC-5AF5-4EB9-A1DC-C386ED34862B}", IFabriqueProgressionAsync);
  virtual bool Interruption(const GUID& AIdentifiant) = 0;
  virtual void NettoyerInterruption(const GUID& AIdentifiant) = 0;
  virtual TRectEcran GetScreenRect(const GUID& AIdentifiant) = 0;
};

struct IProgression : IInterface {
  NV_IID("{6690DAC9-3298-4B0B-85A8-3BD4688EC613}", IInterface);
  virtual bool EstInterrompue() = 0;
  virtual void NettoyerInterruption() = 0;
  virtual void SetTitre(const String& ATexte) = 0;
  virtual void SetTexteInfo(const String& ATexte) = 0;
  virtual int32_t GetValeur() = 0;
  virtual void SetValeur(int32_t AValeur) = 0;
  virtual int32_t GetValeurMin() = 0;
  virtual void SetValeurMin(int32_t AValeurMin) = 0;
  virtual int32_t GetValeurMax() = 0;
  virtual void SetValeurMax(int32_t AValeurMax) = 0;
  virtual void Avancer(int32_t APas) = 0;
  virtual TNVPatienceOptions GetOptions() = 0;
  virtual void SetOptions(TNVPatienceOptions AOptions) = 0;
  virtual bool EstAffichee() = 0;
  virtual TRectEcran GetScreenRect() = 0;
  virtual void Afficher() = 0;
  virtual void Masquer() = 0;
};

struct IFabriqueProgression : IInterface {
  NV_IID("{33FEF2AC-6559-4444-9872-F302E9D9EC63}", IInterface);
  virtual RefPtr<IFabriqueProgressionAsync> GetFabriqueAsync() = 0;
  virtual RefPtr<IProgression> CreerProgression(TNVPatienceOptions AOptions, const String& ACaption) = 0;
};
