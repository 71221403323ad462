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
//     int32_t LireVersionFormateur(...) override;                          // required
//   };
//
// `TListeNetFormatterClass` is the registry of one kind of base file: the
// class that writes, and the classes that read, in order of preference;
// `LireVersionFichier` reads the version of a file without opening its base.
#pragma once

#include <cstdint>
#include <vector>

#include "application/information/Type_ProduitNorvane.h"
#include "application/information/Version.h"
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
  // Reads the header and the parameters.
  virtual RefPtr<IResultat> LireEnteteFichier(uint8_t AMode) = 0;
  // A further "DATA" section follows.
  virtual bool ExisteNetDonneeSuivante() = 0;
  // Reads one "DATA" section into its block.
  virtual RefPtr<IResultat> LireNetDonnee(TCustomNetDonnee*& ANetDonnee) = 0;
  // A further "CMD" frame follows.
  virtual bool ExisteCommandeSuivante() = 0;
  // Reads one "CMD" frame; the command is the caller's (LibererObjetLu).
  virtual RefPtr<IResultat> LireCommandeSuivante(TCommandeModification*& ACommande) = 0;
  virtual RefPtr<IResultat> EcrireEnteteFichier(uint8_t AMode, TDateTime ADate) = 0;
  virtual RefPtr<IResultat> EcrireNetDonnee(TCustomNetDonnee* ANetDonnee) = 0;
  // Appends one "CMD" frame at the end of the stream.
  virtual RefPtr<IResultat> EcrireCommandeFlux(TCommandeModification* ACommande) = 0;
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
  // kind's encoding), respectively over another formatter's stream; the
  // caller frees it (Free).
  virtual TNetFormatter* CreerSurFichier(IFichierNetBase* AFichier,
                                         RefPtr<INetTranslateurNomNetDonnee> ATranslateur) const = 0;
  virtual TNetFormatter* CreerSurFormateur(IFormatter* AFormateur,
                                           RefPtr<INetTranslateurNomNetDonnee> ATranslateur) const = 0;
};
using TNetFormatterClass = const TClasseNetFormatter*;

class TNetFormatter : public TAvecInterfaces<TBinaryFormatter, INetTranslateurNomNetDonnee, INetFormatter> {
  NV_CLASSE(TNetFormatter, TBinaryFormatter);

 public:
  // Over the stream of the file's open file (not owned), in `AEncodage`,
  // which the file's own formatter takes too.
  TNetFormatter(IFichierNetBase* AFichier, RefPtr<INetTranslateurNomNetDonnee> ATranslateur, TEncoding* AEncodage);
  // Over the stream of `AFormateur` (not owned), in its encoding.
  TNetFormatter(IFormatter* AFormateur, RefPtr<INetTranslateurNomNetDonnee> ATranslateur);

  // ---- INetFormatter: nothing here

  RefPtr<IResultat> LireEnteteFichier(uint8_t) override { return nullptr; }
  bool ExisteNetDonneeSuivante() override { return false; }
  RefPtr<IResultat> LireNetDonnee(TCustomNetDonnee*& ANetDonnee) override;
  bool ExisteCommandeSuivante() override { return false; }
  RefPtr<IResultat> LireCommandeSuivante(TCommandeModification*& ACommande) override;
  RefPtr<IResultat> EcrireEnteteFichier(uint8_t, TDateTime) override { return nullptr; }
  RefPtr<IResultat> EcrireNetDonnee(TCustomNetDonnee*) override { return nullptr; }
  RefPtr<IResultat> EcrireCommandeFlux(TCommandeModification*) override { return nullptr; }

  // The name unchanged.
  String TraduireNomNetDonnee(const String& ANom) override { return ANom; }

  // Reads the version of the file kind's header at the stream's position:
  // 1 read, -1 failure, other negative codes the kind's own.
  virtual int32_t LireVersionFormateur(uint8_t AOption, TypeVersion& AVersion, TypeProduitNorvane& AGenre,
                                       RefPtr<IGestionSecretChiffrementSymetrique>& AInfosEntete) = 0;

  // A command's class as its alias; an alias read as the command's class.
  void EcrireMetaInfo(IMetaInfo* AMeta) override;
  RefPtr<IMetaInfo> LireMetaInfo() override;

  const RefPtr<INetTranslateurNomNetDonnee>& Translateur() const { return FTranslateur; }
  const RefPtr<IFichierNetBase>& Fichier() const { return FFichier; }

  // Class-level defaults of a formatter class.
  static TEncoding* EncodageParDefaut();
  static bool ReconnaitSignature(uint16_t, StringView, IFormatter*) { return false; }
  static int32_t GenreEcriture() { return 0; }

 private:
  RefPtr<INetTranslateurNomNetDonnee> FTranslateur;
  RefPtr<IFichierNetBase> FFichier;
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
  TNetFormatter* CreerSurFichier(IFichierNetBase* AFichier,
                                 RefPtr<INetTranslateurNomNetDonnee> ATranslateur) const override {
    return NewObject<F>(AFichier, std::move(ATranslateur), F::EncodageParDefaut());
  }
  TNetFormatter* CreerSurFormateur(IFormatter* AFormateur,
                                   RefPtr<INetTranslateurNomNetDonnee> ATranslateur) const override {
    return NewObject<F>(AFormateur, std::move(ATranslateur));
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
};

// The extension of a file name: from its last "." on, or empty when that dot
// comes before the last path or drive separator, or there is none.
String ExtensionNomFichier(StringView ANomFichier);

class TListeNetFormatterClass : public TAvecInterfaces<TObjetInterfacable, IListeNetFormatterClass> {
  NV_CLASSE(TListeNetFormatterClass, TObjetInterfacable);

 public:
  explicit TListeNetFormatterClass(RefPtr<INetTranslateurNomNetDonnee> ATranslateur)
      : TAvecInterfaces(true), FTranslateur(std::move(ATranslateur)) {}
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

  const std::vector<TNetFormatterClass>& ClassesConnues() const { return FClassesConnues; }

 protected:
  TNetFormatterClass FClasseCourante = nullptr;
  std::vector<TNetFormatterClass> FClassesConnues;

 private:
  RefPtr<INetTranslateurNomNetDonnee> FTranslateur;
};
