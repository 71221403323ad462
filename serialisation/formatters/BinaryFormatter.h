// The binary formatter: the encoding of every remote call, notification and
// stored binary blob. Both ends of a channel produce and consume exactly these
// bytes: no header, no tags, no padding, values in the order written, numbers
// little-endian.
//
//   Boolean, ShortInt, Byte    1 byte         GUID     16 bytes in memory order
//   SmallInt, Word, Char       2 bytes        Bytes    Int32 count, then the bytes
//   Integer, Cardinal, Single  4 bytes        String   as Bytes, in the encoding (UTF-8)
//   Int64, UInt64, Double,     8 bytes        Octets   exactly N bytes
//   DateTime                                  Flux     UInt32 size, then the bytes
//   structures: nothing; meta-information and class references: their name
//   as a String, "NIL" for none; objects: that name, then the object's data.
//
// Through `Write` / `Read` (without ofParNom): an enumeration is its ordinal as
// an Int32, a set its stored bytes ((Max div 8) - (Min div 8) + 1 of them), a
// dynamic array an Int32 count then each element by its own type; every other
// kind as TCustomFormateur encodes it.
//
// Reading fails with "Erreur de lecture du flux" whenever the bytes run out,
// and checks every count against what the stream still holds before sizing
// anything from it.
//
// Fixed-size values of a plain TBinaryFormatter over a memory stream take an
// inline path: a caller that holds the formatter itself (not an IFormatter*)
// gets each value compiled down to a bounds check and a copy into the stream's
// buffer; through IFormatter the same short body runs behind the one virtual
// call. Anything else (a subclass, another stream) goes through
// EcrireOctets / LireOctets as before.
#pragma once

#include <cstring>
#include <span>

#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/formatters/Formateur.h"
#include "serialisation/formatters/FormatsSerialisation.h"

struct IBinaryFormatter : IFormatter {
  NV_IID("{8108BB82-8C3D-43F2-9B13-B5E18CE1B96A}", IFormatter);
  // The whole of `source`, from its start whatever its position.
  virtual void EcrireFlux(TStream& source) = 0;
  // A stream written by EcrireFlux, into `destination` at its position.
  virtual void LireFlux(TStream& destination) = 0;
  // Peek-and-match: true, past the value, when the next value is the one
  // expected; false, with the position unchanged, otherwise (also at the end).
  virtual bool LireSiBytes(std::span<const uint8_t> attendu) = 0;
  virtual bool LireSiString(StringView attendu) = 0;
  virtual bool LireSiInteger(int32_t attendu) = 0;
};

class TBinaryFormatter : public TAvecInterfaces<TCustomFormateur, IBinaryFormatter> {
  NV_CLASSE(TBinaryFormatter, TCustomFormateur);

 public:
  // (encoding, stream, owns stream), as TCustomFormateur.
  using TAvecInterfaces::TAvecInterfaces;

  IBinaryFormatter* CommeIBinaryFormatter() { return this; }

  void Write(const void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) override;
  void Read(void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) override;

  void EcrireBoolean(bool valeur) override { EcrireValeur<uint8_t>(valeur ? 1 : 0); }
  bool LireBoolean() override { return LireValeur<uint8_t>() != 0; }
  void EcrireShortInt(int8_t valeur) override { EcrireValeur(valeur); }
  int8_t LireShortInt() override { return LireValeur<int8_t>(); }
  void EcrireSmallInt(int16_t valeur) override { EcrireValeur(valeur); }
  int16_t LireSmallInt() override { return LireValeur<int16_t>(); }
  void EcrireInteger(int32_t valeur) override { EcrireValeur(valeur); }
  int32_t LireInteger() override { return LireValeur<int32_t>(); }
  void EcrireInt64(int64_t valeur) override { EcrireValeur(valeur); }
  int64_t LireInt64() override { return LireValeur<int64_t>(); }
  void EcrireByte(uint8_t valeur) override { EcrireValeur(valeur); }
  uint8_t LireByte() override { return LireValeur<uint8_t>(); }
  void EcrireWord(uint16_t valeur) override { EcrireValeur(valeur); }
  uint16_t LireWord() override { return LireValeur<uint16_t>(); }
  void EcrireCardinal(uint32_t valeur) override { EcrireValeur(valeur); }
  uint32_t LireCardinal() override { return LireValeur<uint32_t>(); }
  void EcrireUInt64(uint64_t valeur) override { EcrireValeur(valeur); }
  uint64_t LireUInt64() override { return LireValeur<uint64_t>(); }
  void EcrireSingle(float valeur) override { EcrireValeur(valeur); }
  float LireSingle() override { return LireValeur<float>(); }
  void EcrireDouble(double valeur) override { EcrireValeur(valeur); }
  double LireDouble() override { return LireValeur<double>(); }
  void EcrireDateTime(TDateTime valeur) override { EcrireValeur(valeur.Value); }
  TDateTime LireDateTime() override { return TDateTime(LireValeur<double>()); }
  void EcrireChar(char16_t valeur) override { EcrireValeur(valeur); }
  char16_t LireChar() override { return LireValeur<char16_t>(); }
  void EcrireString(StringView valeur) override;
  void LireString(String& valeur) override;
  void EcrireGUID(const GUID& valeur) override { EcrireValeur(valeur); }
  void LireGUID(GUID& valeur) override { valeur = LireValeur<GUID>(); }
  void EcrireBytes(std::span<const uint8_t> valeur) override;
  void LireBytes(TBytes& valeur) override;
  // Every fixed-size value goes through these two: a subclass that overrides
  // them sees each one.
  void EcrireOctets(const void* tampon, int32_t nombre) override;
  void LireOctets(void* tampon, int32_t nombre) override;

  void EcrireDebutStructure(StringView) override {}
  void LireDebutStructure(StringView) override {}
  void EcrireFinStructure() override {}
  void LireFinStructure() override {}

  void EcrireFlux(TStream& source) override;
  void LireFlux(TStream& destination) override;
  bool LireSiBytes(std::span<const uint8_t> attendu) override;
  bool LireSiString(StringView attendu) override;
  bool LireSiInteger(int32_t attendu) override;

  // The operations of TCustomFormateur, answered for IBinaryFormatter as well.
  TStream* GetFlux() override { return TCustomFormateur::GetFlux(); }
  TMethodesParametreesFormateur* GetMethodesParametrees() override { return TCustomFormateur::GetMethodesParametrees(); }
  TEncoding* GetEncodage() override { return TCustomFormateur::GetEncodage(); }
  void SetEncodage(TEncoding* encodage) override { TCustomFormateur::SetEncodage(encodage); }
  RefPtr<IContexteSerialisation> GetContexteSerialisation() override {
    return TCustomFormateur::GetContexteSerialisation();
  }
  void SetContexteSerialisation(IContexteSerialisation* contexte) override {
    TCustomFormateur::SetContexteSerialisation(contexte);
  }
  void EcrireClasse(const TClasse* classe) override { TCustomFormateur::EcrireClasse(classe); }
  const TClasse* LireClasse() override { return TCustomFormateur::LireClasse(); }
  // The same bytes as TCustomFormateur's, copied at once when no subclass
  // can be watching each element.
  void EcrireIntegers(std::span<const int32_t> valeur) override;
  void LireIntegers(std::vector<int32_t>& valeur) override;
  void EcrireCardinals(std::span<const uint32_t> valeur) override;
  void LireCardinals(std::vector<uint32_t>& valeur) override;
  void EcrireObjetInterface(IInterface* objet, TypeClasseFormatSerialisation format) override {
    TCustomFormateur::EcrireObjetInterface(objet, format);
  }
  RefPtr<IInterface> LireObjetInterface(TypeClasseFormatSerialisation format) override {
    return TCustomFormateur::LireObjetInterface(format);
  }
  void EcrireObjet(TObjetInterfacable* objet, TypeClasseFormatSerialisation format) override {
    TCustomFormateur::EcrireObjet(objet, format);
  }
  TObjetInterfacable* LireObjet(TypeClasseFormatSerialisation format) override {
    return TCustomFormateur::LireObjet(format);
  }
  void ReserverCapacite(int32_t nombre) override { TCustomFormateur::ReserverCapacite(nombre); }

 protected:
  void VerifierElementsALire(int64_t nombre, int64_t tailleMinimale) override;

 private:
  // A plain TBinaryFormatter over a memory stream writes and reads fixed-size
  // values in the buffer itself; a subclass, which may override
  // EcrireOctets / LireOctets, always goes through them.
  bool VoieDirecte() {
    if (FVoieDirecte < 0) EvaluerVoieDirecte();
    return FVoieDirecte > 0;
  }
  void EvaluerVoieDirecte();
  // The fixed-size values: in the memory stream's buffer when the direct
  // path holds (known after the first value), else through the out-of-line
  // EcrireFixe / LireFixe.
  template <class T>
  void EcrireValeur(const T& valeur) {
    if (FVoieDirecte > 0) [[likely]] {
      std::memcpy(FluxMemoire()->EspaceEcriture(sizeof(T)), &valeur, sizeof(T));
      return;
    }
    EcrireFixe(&valeur, static_cast<int32_t>(sizeof(T)));
  }
  template <class T>
  T LireValeur() {
    T valeur;
    if (FVoieDirecte > 0) [[likely]] {
      if (!FluxMemoire()->LireDirect(&valeur, sizeof(T))) [[unlikely]]
        LeverErreurLecture();
      return valeur;
    }
    LireFixe(&valeur, static_cast<int32_t>(sizeof(T)));
    return valeur;
  }
  [[noreturn]] static void LeverErreurLecture();
  template <class T>
  void EcrireTableauEntiers(std::span<const T> valeur);
  template <class T>
  void LireTableauEntiers(std::vector<T>& valeur);
  void EcrireFixe(const void* tampon, int32_t nombre);
  void LireFixe(void* tampon, int32_t nombre);
  // The raw operations: one stream call of exactly `nombre` bytes.
  void EcrireBrut(const void* tampon, int64_t nombre);
  void LireBrut(void* tampon, int64_t nombre);

  void EcrireTableau(const void* adresse, TypeOptionsFormatage options, const TTypeInfo* type);
  void LireTableau(void* adresse, TypeOptionsFormatage options, const TTypeInfo* type);

  int8_t FVoieDirecte = -1;  // not known until the first value
};
