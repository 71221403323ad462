// The formatter of article base files: one persistent base (NetBase.h) in a
// single binary file. Layout as written (version 1.6; little-endian, strings
// as an Int32 byte count and UTF-8):
//
//   Word signature (0 here; the user-base kind gives its own), Byte 1, Byte 6,
//   the writer's product, application kind and distribution country (Int32
//   ordinals), the base version (Int32 count, Cardinal numbers), the 48-byte
//   base header (TypeEnteteNetBase), the 16-byte encryption canary, the
//   encryption block (Int32 count and bytes, from the base's secret manager),
//   "PARAM" + Int32 size + the file's parameters, then per block "DATA", its
//   name, its class name, Int32 size, its content (TFSTout), then any number
//   of "CMD" + Int32 size + one command (its alias, then its content).
//
// Readers also take the older headers of sub-versions 0 to 5 (a product
// header whose product name is compared without regard to case, older base
// headers, the two arrays of the older secret). A reader refuses with
// EExceptionLectureStream and the system's texts ("Erreur lecture Entete
// Signature inconnue", "Canary bloc chiffrement non vérifié", "Erreur
// lecture Entete version non raisonnable", "Signature parametres incorrecte",
// "Problème taille lue et écrite", "Différence de taille écrite et lue de la
// netdonnee %s", "Nombre de tables lues inférieur au nombre de tables
// écrites", "LireCommande %s : Erreur chargement"); a "DATA" block of a block
// the base no longer has is skipped, with "La netdonnee %s est écrite dans le
// fichier mais n'est plus connue (peut-être normal)" as its result. Sizes read
// are checked against the bytes the stream holds before anything follows
// them; a "CMD" block that does not lie whole within the stream (the torn
// tail of an interrupted append) ends the commands as the end of the file does.
//
// The skeleton operations (`INetFormatterMonoFichier`, SqueletteNetFichier.h)
// map a file without decoding its blocks, and write a file or a part of it
// from a skeleton.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "database/basefiles/SqueletteNetFichier.h"
#include "database/commands/NetFormatter.h"
#include "serialisation/formatters/FormatsSerialisation.h"

class TNetBase;

NV_RESOURCESTRING(SEnteteSignatureInconnue, u"Erreur lecture Entete Signature inconnue");
NV_RESOURCESTRING(SCanaryBlocChiffrementNonVerifie, u"Canary bloc chiffrement non vérifié");
NV_RESOURCESTRING(SEnteteVersionNonRaisonnable, u"Erreur lecture Entete version non raisonnable");
NV_RESOURCESTRING(SSignatureParametresIncorrecte, u"Signature parametres incorrecte");
NV_RESOURCESTRING(SProblemeTailleLueEcrite, u"Problème taille lue et écrite");
NV_RESOURCESTRING(SDifferenceTailleNetDonnee, u"Différence de taille écrite et lue de la netdonnee %s");
NV_RESOURCESTRING(SNombreTablesLuesInferieur, u"Nombre de tables lues inférieur au nombre de tables écrites");
NV_RESOURCESTRING(SLireCommandeErreurChargement, u"LireCommande %s : Erreur chargement");
NV_RESOURCESTRING(SNetDonneePlusConnue,
                  u"La netdonnee %s est écrite dans le fichier mais n'est plus connue (peut-être normal)");
NV_RESOURCESTRING(STailleEcriteNonValide, u"Taille écrite non valide");
NV_RESOURCESTRING(SAucunSecretChiffrementBase, u"La base n'a pas de secret de chiffrement : elle ne peut être écrite.");

// The reading and writing of a file through its skeleton.
struct INetFormatterMonoFichier : IInterface {
  NV_IID("{28FD0172-528E-4E0E-B77C-6C70175941A3}", IInterface);
  // With a builder, the header goes to the builder instead of the base; with
  // the header-only flag, the reading stops after the base version.
  virtual RefPtr<IResultat> LireEnteteAvecSquelette(uint8_t AMode, TConstructeurSquelette* AConstructeur,
                                                    bool AEnteteSeule) = 0;
  virtual RefPtr<IResultat> LireDonneeAvecSquelette(TCustomNetDonnee*& ANetDonnee,
                                                    TConstructeurSquelette* AConstructeur) = 0;
  virtual RefPtr<IResultat> LireCommandeAvecSquelette(TCommandeModification*& ACommande,
                                                      TConstructeurSquelette* AConstructeur) = 0;
  // The map of the whole stream; the stream's position is kept.
  virtual std::unique_ptr<TSqueletteNetFichier> ConstruireSquelette(IDecoupeurDonneesBrutes* ADecoupeur) = 0;
  // Writes into the target the elements of the kinds given (all for an empty
  // set), leaving out the blocks named; the stream's position is kept.
  virtual void EcrireDepuisSquelette(TSqueletteNetFichier* ASquelette, IFormatter* ACible,
                                     const std::vector<String>& ANomsExclus,
                                     TypeGenresElementSquelette AGenres) = 0;
};

class TNetDatabaseFormatter : public TAvecInterfaces<TNetFormatter, INetFormatterMonoFichier> {
  NV_CLASSE(TNetDatabaseFormatter, TNetFormatter);

 public:
  using TAvecInterfaces::TAvecInterfaces;

  static constexpr uint16_t kSignatureFichier = 0;
  static constexpr uint8_t kVersionFichier = 1;
  static constexpr uint8_t kSousVersionFichier = 6;

  // ---- Class-level properties (a kind that changes its signature gives both)

  static bool ReconnaitSignature(uint16_t ASignature, StringView, IFormatter*) {
    return ASignature == kSignatureFichier;
  }
  // This kind serves as the common base of the concrete kinds: no product of its own.
  static TypeProduitNorvane ProduitFichier() { return PNV_NONASSIGNE; }
  virtual uint16_t SignatureFichier() const { return kSignatureFichier; }
  virtual TypeProduitNorvane ProduitDuFichier() const { return ProduitFichier(); }
  virtual bool GestionEnteteNetBase() const { return true; }
  virtual TypeClasseFormatSerialisation ClasseFormatCommandes() const { return ClasseFormat<TFSFichierCommandes>(); }

  // ---- INetFormatter

  RefPtr<IResultat> LireEntete(uint8_t AMode) override { return LireEnteteAvecSquelette(AMode, nullptr, false); }
  bool ProchaineEstDonnee() override;
  RefPtr<IResultat> LireDonnee(TCustomNetDonnee*& ANetDonnee) override {
    return LireDonneeAvecSquelette(ANetDonnee, nullptr);
  }
  bool ProchaineEstCommande() override;
  RefPtr<IResultat> LireCommande(TCommandeModification*& ACommande) override {
    return LireCommandeAvecSquelette(ACommande, nullptr);
  }
  RefPtr<IResultat> EcrireEntete(uint8_t AMode, TDateTime ADate) override;
  RefPtr<IResultat> EcrireDonnee(TCustomNetDonnee* ANetDonnee) override;
  RefPtr<IResultat> EcrireCommande(TCommandeModification* ACommande) override;

  // 1 read, -1 any failure.
  int32_t LireInfosEntete(uint8_t AMode, TypeVersion& AVersion, TypeProduitNorvane& AGenre,
                          RefPtr<IGestionSecretChiffrementSymetrique>& AInfosEntete) override;

  // ---- INetFormatterMonoFichier

  RefPtr<IResultat> LireEnteteAvecSquelette(uint8_t AMode, TConstructeurSquelette* AConstructeur,
                                            bool AEnteteSeule) override;
  RefPtr<IResultat> LireDonneeAvecSquelette(TCustomNetDonnee*& ANetDonnee,
                                            TConstructeurSquelette* AConstructeur) override;
  RefPtr<IResultat> LireCommandeAvecSquelette(TCommandeModification*& ACommande,
                                              TConstructeurSquelette* AConstructeur) override;
  std::unique_ptr<TSqueletteNetFichier> ConstruireSquelette(IDecoupeurDonneesBrutes* ADecoupeur) override;
  void EcrireDepuisSquelette(TSqueletteNetFichier* ASquelette, IFormatter* ACible,
                             const std::vector<String>& ANomsExclus, TypeGenresElementSquelette AGenres) override;

  // ---- What the last header read or written gave

  const TypeVersion& VersionBase() const { return FVersionBase; }
  TypeProduitNorvane ProduitEcrivain() const { return FProduitEcrivain; }
  const RefPtr<IGestionSecretChiffrementSymetrique>& GestionSecret() const { return FGestionSecret; }
  const TypeEnteteNetBase& EnteteNetBase() const { return FEnteteNetBase; }
  const TypeEnteteNetFichier& EnteteNetFichier() const { return FEnteteNetFichier; }
  TypeGenreApplicationNorvane GenreApplicationEcrivain() const { return FGenreApplicationEcrivain; }
  TypePaysDistribution PaysDistributionEcrivain() const { return FPaysDistributionEcrivain; }
  int32_t NombreDonneesLues() const { return FNombreDonneesLues; }

 protected:
  // The product header of sub-versions 0 to 2: the product's name (a short
  // string in 256 bytes) and the four numbers of the base version.
  virtual void LireEnteteProduit(TypeProduitNorvane& AProduit, TypeVersion& AVersion);
  [[noreturn]] void Echouer(const String& ATexte);
  // The base that the file reads into or writes from; none for a formatter
  // over another formatter's stream.
  TNetBase* Base();

 private:
  // Writes the Int32 0 of a section's size; answers where it lies.
  int64_t DebuterSection();
  // Writes the section's size at that place and comes back to the end.
  void TerminerSection(int64_t APosition);
  // The bytes that remain to be read.
  int64_t Restant();

  TypeVersion FVersionBase;
  TypeProduitNorvane FProduitEcrivain = PNV_NONASSIGNE;
  TypeGenreApplicationNorvane FGenreApplicationEcrivain = GANV_Indefini;
  TypePaysDistribution FPaysDistributionEcrivain = FRANCE;
  RefPtr<IGestionSecretChiffrementSymetrique> FGestionSecret;
  TypeEnteteNetFichier FEnteteNetFichier;
  TypeEnteteNetBase FEnteteNetBase;
  bool FEnteteLue = false;
  int32_t FNombreDonneesLues = 0;
};

// The product of a product name of the older headers ("Ostra" 2, "PELION" 3,
// "TESSARO" 4, "ZedaderederEZIviz" and "VIRIDEVEVOZEVEDUZ" 6, without regard
// to case), PNV_NONASSIGNE for any other.
TypeProduitNorvane ProduitDeNomAncien(StringView ANom);
