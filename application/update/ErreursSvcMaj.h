// The errors in which the update service reports its failures: serialisable
// error results, read back by their class name when they come back from a
// remote call. After the error's own message, each writes its fields through
// the formatter; its message is the French text formatted with them.
#pragma once

#include <cstdint>

#include "serialisation/objects/Resultat.h"

NV_RESOURCESTRING(SSvcMajVersionInexistante, u"La version %s n'est pas disponible.");
NV_RESOURCESTRING(SSvcMajTypeMimeNonValide, u"Le Type Mime n'est pas valide : %s");
NV_RESOURCESTRING(SSvcMajVersionEnCours, u"La version %s est déjà en cours de téléchargement.");
NV_RESOURCESTRING(SSvcMajPlaceDisqueInsuffisante,
                  u"Le téléchargement a été annulé. La place disponible sur le lecteur %s est insuffisante (%d Mo "
                  u"restants).");
NV_RESOURCESTRING(SSvcMajFichierNonSigne, u"Le fichier reçu n'est pas correctement signé. Code Erreur : %s");
NV_RESOURCESTRING(SSvcMajInstallation,
                  u"Au moins un processus en exécution empêche le lancement de l'installation. %s");
NV_RESOURCESTRING(SSvcMajSignature,
                  u"Le service de mise à jour ne peut pas vérifier les signatures numériques des exécutables qu'il "
                  u"télécharge sur ce poste. Veuillez effectuer les mises à jour Windows.");

struct IErreurTypeMimeNonValide : IInterface {
  NV_IID("{5E0B7C13-9A42-4F6D-8B21-C7D3E94A0F58}", IInterface);
  // The content of the response.
  virtual String GetContenu() = 0;
};

// The errors whose one field is a text, formatted into their message.
class TSvcMajErreurTexte : public TErreur {
  NV_CLASSE(TSvcMajErreurTexte, TErreur);

 public:
  explicit TSvcMajErreurTexte(String ATexte = {}) : FTexte(std::move(ATexte)) {}
  String GetMessage() override;
  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 protected:
  virtual const ResString& Modele() const = 0;

 private:
  String FTexte;
};

#define NV_SVCMAJ_ERREUR_TEXTE(Classe, Texte)                                     \
  class Classe : public TSvcMajErreurTexte {                                      \
    NV_OBJET_SERIALISABLE(Classe, TSvcMajErreurTexte);                            \
                                                                                  \
   public:                                                                        \
    using TSvcMajErreurTexte::TSvcMajErreurTexte;                                 \
                                                                                  \
   protected:                                                                     \
    const ResString& Modele() const override { return Texte; }                    \
  }

// The version (text) that does not exist, is being downloaded; the signature's
// error code; what keeps the installation from starting.
NV_SVCMAJ_ERREUR_TEXTE(TSvcMajErreurVersionInexistante, SSvcMajVersionInexistante);
NV_SVCMAJ_ERREUR_TEXTE(TSvcMajErreurVersionEnCours, SSvcMajVersionEnCours);
NV_SVCMAJ_ERREUR_TEXTE(TSvcMajErreurFichierNonSigne, SSvcMajFichierNonSigne);
NV_SVCMAJ_ERREUR_TEXTE(TSvcMajErreurInstallation, SSvcMajInstallation);

class TSvcMajErreurTypeMimeNonValide : public TAvecInterfaces<TErreur, IErreurTypeMimeNonValide> {
  NV_OBJET_SERIALISABLE(TSvcMajErreurTypeMimeNonValide, TErreur);

 public:
  explicit TSvcMajErreurTypeMimeNonValide(String ATypeMime = {}, String AContenu = {})
      : FTypeMime(std::move(ATypeMime)), FContenu(std::move(AContenu)) {}
  String GetMessage() override;
  String GetContenu() override { return FContenu; }
  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 private:
  String FTypeMime;
  String FContenu;
};

// Its message is the journal event's (TEvenementErrConnecWinHttp) with its code.
class TSvcMajErreurConnecWinHttp : public TErreur {
  NV_OBJET_SERIALISABLE(TSvcMajErreurConnecWinHttp, TErreur);

 public:
  explicit TSvcMajErreurConnecWinHttp(int32_t ACodeErreur = 0) : FCodeErreur(ACodeErreur) {}
  String GetMessage() override;
  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 private:
  int32_t FCodeErreur;
};

class TSvcMajErreurPlaceDisqueInsuffisante : public TErreur {
  NV_OBJET_SERIALISABLE(TSvcMajErreurPlaceDisqueInsuffisante, TErreur);

 public:
  explicit TSvcMajErreurPlaceDisqueInsuffisante(int32_t AMegaOctets = 0, String ALecteur = {})
      : FMegaOctets(AMegaOctets), FLecteur(std::move(ALecteur)) {}
  String GetMessage() override;
  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 private:
  int32_t FMegaOctets;
  String FLecteur;
};

class TSvcMajErreurSignature : public TErreur {
  NV_OBJET_SERIALISABLE(TSvcMajErreurSignature, TErreur);

 public:
  TSvcMajErreurSignature() = default;
  String GetMessage() override;
};

// Declares the eight classes (start-up).
void DeclarerErreursSvcMaj();
