// The formatter of user-base files: the article base file's format with the
// signature 341 and the file-kind product 5, and the check that the product
// that wrote the file is one the user-base file accepts ("Fichier profils
// avec mauvais nom de produit" otherwise, before any article is read).
#pragma once

#include "database/basefiles/NetDatabaseFormatter.h"

NV_RESOURCESTRING(SMauvaisProduitFichierProfils, u"Fichier profils avec mauvais nom de produit");

class TNetFormatterBaseUtilisateurs : public TNetDatabaseFormatter {
  NV_CLASSE(TNetFormatterBaseUtilisateurs, TNetDatabaseFormatter);

 public:
  using TNetDatabaseFormatter::TNetDatabaseFormatter;

  static constexpr uint16_t kSignatureFichierUTI = 341;

  static bool ReconnaitSignature(uint16_t ASignature, StringView, IFormatter*) {
    return ASignature == kSignatureFichierUTI;
  }
  static TypeProduitNorvane ProduitFichier() { return PNV_BASEUTILISATEUR; }
  uint16_t SignatureFichier() const override { return kSignatureFichierUTI; }
  TypeProduitNorvane ProduitDuFichier() const override { return ProduitFichier(); }

  // The header, then the writer's product checked against the user-base file's.
  RefPtr<IResultat> LireEnteteAvecSquelette(uint8_t AMode, TConstructeurSquelette* AConstructeur,
                                            bool AEnteteSeule) override;
};

// The registry of user-base files: their one formatter, for writing and reading.
class TListeNetFormatterClassBaseUtilisateurs : public TListeNetFormatterClass {
  NV_CLASSE(TListeNetFormatterClassBaseUtilisateurs, TListeNetFormatterClass);

 public:
  explicit TListeNetFormatterClassBaseUtilisateurs(RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ASource)
      : TListeNetFormatterClass(nullptr, std::move(ASource)) {}
  void Initialiser() override;
};
