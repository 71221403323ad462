// The formatters of base files and command streams, and the registry that
// chooses one for a file.
//
// `TNetFormatter` is a binary formatter (serialisation/formatters/
// BinaryFormatter.h) that also knows the sections of a base file
// (`INetFormatter`: header and parameters, "DATA" sections, "CMD" frames);
// here it answers nothing for them, the concrete formatter of the base file
// gives them. It writes the class of a command under the command's alias and
// reads an alias back as the command's class (CommandesModifications.h).
//
// A formatter kind is a class: its class-level operations (the signature it
// recognises at the start of a file, its default encoding, the product of the
// file kind) and its constructors are reached through its class object,
// `ClasseNetFormatter<TMonFormateur>()`, which a formatter class gets by
// declaring, besides its two constructors, the static operations below:
//
//   class TMonFormateur : public TNetFormatter {
//    public:
//     using TNetFormatter::TNetFormatter;
//     static bool ReconnaitSignature(uint16_t, StringView, IFormatter*);  // else: never
//     static TypeProduitNorvane ProduitFichier();                          // required
//     int32_t LireInfosEntete(...) override;                               // required
//   };
//
// Every formatter carries the source object of its registry: the exchange
// through which a base's secret manager obtains its ciphers (none in a
// process that cannot reach a server).
//
// `TListeNetFormatterClass` is the registry of one kind of base file: the
// class that writes, and the classes that read, in order of preference;
// `LireVersionFichier` reads the version of a file without opening its base.
#pragma once

#include <cstdint>
#include <vector>

#include "application/information/Type_ProduitNorvane.h"
#include "application/information/Version.h"
#include "communication/security/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "database/persistence/I_NetBase.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/DateTime.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/objects/I_Resultat.h"

class TCommandeModification;
class TCustomNetDonnee;
class TEncoding;
class TNetFormatter;

NV_RESOURCESTRING(SAucuneClasseFormateurCommandes, u"Aucune classe de formateur pour les commandes de la base");

struct INetTranslateurNomNetDonnee : IInterface {
  NV_IID("{E421266B-7507-4CEC-A405-F6E74F9E99BC}", IInterface);
  // The name under which a block is known to the base.
  virtual String TraduireNomNetDonnee(const String& ANom) = 0;
};

// The sections of a base file. The object answers IFormatter as well.
struct INetFormatter : IInterface {
  NV_IID("{4A2E0CE6-400A-4101-AE7A-EDE968252804}", IInterface);
  // Reads the header and the parameters and gives the header to the base.
  virtual RefPtr<IResultat> LireEntete(uint8_t AMode) = 0;
  // A further "DATA" section follows (its tag consumed if so).
  virtual bool ProchaineEstDonnee() = 0;
  // Reads one "DATA" section into its block.
  virtual RefPtr<IResultat> LireDonnee(TCustomNetDonnee*& ANetDonnee) = 0;
  // A further "CMD" block follows (its tag consumed if so).
  virtual bool ProchaineEstCommande() = 0;
  // Reads one "CMD" block; the command is the caller's (LibererObjetLu).
  virtual RefPtr<IResultat> LireCommande(TCommandeModification*& ACommande) = 0;
  virtual RefPtr<IResultat> EcrireEntete(uint8_t AMode, TDateTime ADate) = 0;
  virtual RefPtr<IResultat> EcrireDonnee(TCustomNetDonnee* ANetDonnee) = 0;
  // Appends one "CMD" block at the end of the stream.
  virtual RefPtr<IResultat> EcrireCommande(TCommandeModification* ACommande) = 0;
};

// The class object of a formatter kind.
class TClasseNetFormatter {
 public:
  TClasseNetFormatter() = default;
  TClasseNetFormatter(const TClasseNetFormatter&) = delete;
  TClasseNetFormatter& operator=(const TClasseNetFormatter&) = delete;
  virtual ~TClasseNetFormatter() = default;

  virtual String Nom() const = 0;
  virtual TEncoding* EncodageParDefaut() const = 0;
  // Whether a file starting with that signature (and of that extension) is of this kind.
  virtual bool ReconnaitSignature(uint16_t ASignature, StringView AExtension, IFormatter* AFormateur) const = 0;
  // The product of the file kind, which `LireVersionFormateur` answers as the kind.
  virtual TypeProduitNorvane ProduitFichier() const = 0;
  virtual int32_t GenreEcriture() const = 0;
  // A formatter over the file's stream (the file's own formatter takes the
  // kind's encoding), respectively over another formatter's stream, with the
  // registry's source object; the caller frees it (Free).
  virtual TNetFormatter* CreerSurFichier(IFichierNetBase* AFichier, RefPtr<INetTranslateurNomNetDonnee> ATranslateur,
                                         RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ASource) const = 0;
  virtual TNetFormatter* CreerSurFormateur(
      IFormatter* AFormateur, RefPtr<INetTranslateurNomNetDonnee> ATranslateur,
      RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ASource) const = 0;
};
using TNetFormatterClass = const TClasseNetFormatter*;

class TNetFormatter : public TAvecInterfaces<TBinaryFormatter, INetTranslateurNomNetDonnee, INetFormatter> {
  NV_CLASSE(TNetFormatter, TBinaryFormatter);

 public:
  // Over the stream of the file's open file (not owned), in `AEncodage`,
  // which the file's own formatter takes too.
  TNetFormatter(IFichierNetBase* AFichier, RefPtr<INetTranslateurNomNetDonnee> ATranslateur, TEncoding* AEncodage,
                RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ASource = nullptr);
  // Over the stream of `AFormateur` (not owned), in its encoding.
  TNetFormatter(IFormatter* AFormateur, RefPtr<INetTranslateurNomNetDonnee> ATranslateur,
                RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ASource = nullptr);

  // ---- INetFormatter: nothing here

  RefPtr<IResultat> LireEntete(uint8_t) override { return nullptr; }
  bool ProchaineEstDonnee() override { return false; }
  RefPtr<IResultat> LireDonnee(TCustomNetDonnee*& ANetDonnee) override;
  bool ProchaineEstCommande() override { return false; }
  RefPtr<IResultat> LireCommande(TCommandeModification*& ACommande) override;
  RefPtr<IResultat> EcrireEntete(uint8_t, TDateTime) override { return nullptr; }
  RefPtr<IResultat> EcrireDonnee(TCustomNetDonnee*) override { return nullptr; }
  RefPtr<IResultat> EcrireCommande(TCommandeModification*) override { return nullptr; }

  // The name unchanged.
  String TraduireNomNetDonnee(const String& ANom) override { return ANom; }

  // Reads the header of the file from its start (the stream's position is
  // kept): 1 read, -1 failure, other negative codes the kind's own.
  virtual int32_t LireInfosEntete(uint8_t AMode, TypeVersion& AVersion, TypeProduitNorvane& AGenre,
                                  RefPtr<IGestionSecretChiffrementSymetrique>& AInfosEntete) = 0;

  // A command's class as its alias; an alias read as the command's class.
  void EcrireMetaInfo(IMetaInfo* AMeta) override;
  RefPtr<IMetaInfo> LireMetaInfo() override;

  const RefPtr<INetTranslateurNomNetDonnee>& Translateur() const { return FTranslateur; }
  const RefPtr<IFichierNetBase>& Fichier() const { return FFichier; }
  const RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>& Source() const { return FSource; }

  // Class-level defaults of a formatter class.
  static TEncoding* EncodageParDefaut();
  static bool ReconnaitSignature(uint16_t, StringView, IFormatter*) { return false; }
  static int32_t GenreEcriture() { return 0; }

 private:
  RefPtr<INetTranslateurNomNetDonnee> FTranslateur;
  RefPtr<IFichierNetBase> FFichier;
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> FSource;
};

template <class F>
class TClasseNetFormatterDe final : public TClasseNetFormatter {
 public:
  String Nom() const override { return ClassNameOf(typeid(F)); }
  TEncoding* EncodageParDefaut() const override { return F::EncodageParDefaut(); }
  bool ReconnaitSignature(uint16_t ASignature, StringView AExtension, IFormatter* AFormateur) const override {
    return F::ReconnaitSignature(ASignature, AExtension, AFormateur);
  }
  TypeProduitNorvane ProduitFichier() const override { return F::ProduitFichier(); }
  int32_t GenreEcriture() const override { return F::GenreEcriture(); }
  TNetFormatter* CreerSurFichier(IFichierNetBase* AFichier, RefPtr<INetTranslateurNomNetDonnee> ATranslateur,
                                 RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ASource) const override {
    return TBinaryFormatter::AvecVoieDirecte(
        NewObject<F>(AFichier, std::move(ATranslateur), F::EncodageParDefaut(), std::move(ASource)));
  }
  TNetFormatter* CreerSurFormateur(
      IFormatter* AFormateur, RefPtr<INetTranslateurNomNetDonnee> ATranslateur,
      RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ASource) const override {
    return TBinaryFormatter::AvecVoieDirecte(NewObject<F>(AFormateur, std::move(ATranslateur), std::move(ASource)));
  }
};

template <class F>
TNetFormatterClass ClasseNetFormatter() {
  static const TClasseNetFormatterDe<F> classe;
  return &classe;
}

// ---------------------------------------------------------------------------

struct IListeNetFormatterClass : IInterface {
  NV_IID("{BA90ABAE-B10B-4A92-A32E-774369DCCE52}", IInterface);
  // The class that writes new files and command streams.
  virtual TNetFormatterClass FormatterClassCourante() = 0;
  // The class that reads the open file (none when closed or not recognised).
  virtual TNetFormatterClass FormatterClassPourFichier(IFichierNetBase* AFichier) = 0;
  // The first known class that recognises the stream's signature (the Word at
  // position 0, or 0 for a stream of less than 2 bytes); the position is kept.
  virtual TNetFormatterClass FormatterClassPour(IFormatter* AFormateur, StringView AExtension) = 0;
  // -3 no such file, -2 the file cannot be opened or read, -1 format not
  // recognised or version unusable (empty, or 0.x), 1 read; other negative
  // codes come from the formatter class.
  virtual int32_t LireVersionFichier(uint8_t AOption, StringView ANomFichier, TNetFormatterClass& AClasse,
                                     TypeVersion& AVersion, TypeProduitNorvane& AGenre,
                                     RefPtr<IGestionSecretChiffrementSymetrique>& AInfosEntete) = 0;
  // The same from a formatter's stream, whose position is kept.
  virtual int32_t LireVersionFormateur(uint8_t AOption, IFormatter* AFormateur, StringView AExtension,
                                       TNetFormatterClass& AClasse, TypeVersion& AVersion, TypeProduitNorvane& AGenre,
                                       RefPtr<IGestionSecretChiffrementSymetrique>& AInfosEntete) = 0;
  virtual RefPtr<INetTranslateurNomNetDonnee> Translateur() = 0;
  // The source object handed to every formatter created here and to the
  // secret manager of a new base.
  virtual RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ObjetSource() = 0;
};

// The extension of a file name: from its last "." on, or empty when that dot
// comes before the last path or drive separator, or there is none.
String ExtensionNomFichier(StringView ANomFichier);

class TListeNetFormatterClass : public TAvecInterfaces<TObjetInterfacable, IListeNetFormatterClass> {
  NV_CLASSE(TListeNetFormatterClass, TObjetInterfacable);

 public:
  explicit TListeNetFormatterClass(RefPtr<INetTranslateurNomNetDonnee> ATranslateur,
                                   RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ASource = nullptr)
      : TAvecInterfaces(true), FTranslateur(std::move(ATranslateur)), FSource(std::move(ASource)) {}
  // Calls Initialiser.
  void ApresConstruction() override;
  // Sets the current class and the known classes.
  virtual void Initialiser() = 0;

  TNetFormatterClass FormatterClassCourante() override { return FClasseCourante; }
  TNetFormatterClass FormatterClassPourFichier(IFichierNetBase* AFichier) override;
  TNetFormatterClass FormatterClassPour(IFormatter* AFormateur, StringView AExtension) override;
  int32_t LireVersionFichier(uint8_t AOption, StringView ANomFichier, TNetFormatterClass& AClasse,
                             TypeVersion& AVersion, TypeProduitNorvane& AGenre,
                             RefPtr<IGestionSecretChiffrementSymetrique>& AInfosEntete) override;
  int32_t LireVersionFormateur(uint8_t AOption, IFormatter* AFormateur, StringView AExtension,
                               TNetFormatterClass& AClasse, TypeVersion& AVersion, TypeProduitNorvane& AGenre,
                               RefPtr<IGestionSecretChiffrementSymetrique>& AInfosEntete) override;
  RefPtr<INetTranslateurNomNetDonnee> Translateur() override { return FTranslateur; }
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ObjetSource() override { return FSource; }

  const std::vector<TNetFormatterClass>& ClassesConnues() const { return FClassesConnues; }

 protected:
  TNetFormatterClass FClasseCourante = nullptr;
  std::vector<TNetFormatterClass> FClassesConnues;

 private:
  RefPtr<INetTranslateurNomNetDonnee> FTranslateur;
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> FSource;
};
