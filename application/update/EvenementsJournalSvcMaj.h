// The events of the update service's journal: 53 serialisable classes, each
// read back from one XML element (attribute "metainfo": the class's name; one
// attribute per field) and giving its French text.
//
// Field kinds and their attribute text: a string as it is; a signed or an
// unsigned 32-bit integer in decimal; an enumeration by its value's name; a
// Boolean as "True" or "False". On reading, an absent attribute is an empty
// text: a string field becomes empty, a number or a Boolean raises
// EConvertError, an enumeration takes no value (its text is then empty).
// Unsigned fields read back every value they may hold, 0 to 4294967295 (the
// negative decimal form of a signed reading, down to -2147483648, is taken as
// the same bits).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "application/objects/I_EvenementJournal.h"
#include "platform/core/ResString.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/objects/ObjetSerialisable.h"

NV_ENUM(TypeStatutRelancementServiceWindows, SRSW_Succes, SRSW_Echec, SRSW_Exception, SRSW_DemarrageLongEnCours);
NV_ENUM(TypeStatutEchecArretServiceWindows, SEASW_Echec, SEASW_Exception, SEASW_ArretLongEnCours);

enum TypeGenreChampEvenementSvcMaj : uint8_t { cesTexte, cesEntier, cesCardinal, cesEnumeration, cesBooleen };

struct TypeChampEvenementSvcMaj {
  const char16_t* Nom;
  TypeGenreChampEvenementSvcMaj Genre;
  const TTypeInfo* Enumeration;  // the enumeration of an enumeration field
};
struct TypeDescriptionEvenementSvcMaj {
  std::vector<TypeChampEvenementSvcMaj> Champs;
};

// One field's value: the text of a string, the number of an integer, an
// unsigned integer, an enumeration (-1: no valid value) or a Boolean.
struct TypeValeurChampEvenementSvcMaj {
  String Texte;
  int64_t Nombre = 0;
};

// The common part of the family: the fields by their description, the XML
// reading and writing, the text.
class TEvenementJournalSvcMaj : public TAvecInterfaces<TObjetSerialisable, IEvenementJournal> {
  NV_CLASSE(TEvenementJournalSvcMaj, TObjetSerialisable);

 public:
  TEvenementJournalSvcMaj(bool AAvecLiberation, const TypeDescriptionEvenementSvcMaj& ADescription);

  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override { return TObjetSerialisable::GetMetaInfoClasse(); }
  // One attribute per field, in the description's order.
  void SerialiserDansXml(TDomNoeud ANoeud) override;
  // Every attribute read before any field changes; EConvertError leaves the
  // event as it was.
  void DeserialiserDepuisXml(TDomNoeud ANoeud) override;
  String TexteJournal() override { return GetLibelle(); }
  // The text shown.
  virtual String GetLibelle() = 0;

  // Fields by index (description's order).
  const String& Texte(int32_t AIndice) const { return FValeurs.at(static_cast<size_t>(AIndice)).Texte; }
  int64_t Nombre(int32_t AIndice) const { return FValeurs.at(static_cast<size_t>(AIndice)).Nombre; }
  void SetTexte(int32_t AIndice, String ATexte);
  void SetNombre(int32_t AIndice, int64_t ANombre);
  const TypeDescriptionEvenementSvcMaj& DescriptionChamps() const { return FDescription; }

 protected:
  // `ATexte` formatted with the fields of these indexes, in this order.
  String Libelle(const ResString& ATexte, std::initializer_list<int32_t> AIndices);
  // An argument of Format for one field.
  String TexteArgument(int32_t AIndice) const;

 private:
  const TypeDescriptionEvenementSvcMaj& FDescription;
  std::vector<TypeValeurChampEvenementSvcMaj> FValeurs;
};

#define NV_EVENEMENT_SVCMAJ(Classe)                                                            \
  class Classe : public TEvenementJournalSvcMaj {                                              \
    NV_OBJET_SERIALISABLE(Classe, TEvenementJournalSvcMaj);                                    \
                                                                                               \
   public:                                                                                     \
    explicit Classe(bool AAvecLiberation = true) : TEvenementJournalSvcMaj(AAvecLiberation, Description()) {} \
    static const TypeDescriptionEvenementSvcMaj& Description();                                \
    String GetLibelle() override;                                                              \
  }
#define NV_EVENEMENT_SVCMAJ_LIBELLE(Classe) NV_EVENEMENT_SVCMAJ(Classe)

NV_EVENEMENT_SVCMAJ(TEvenementNouvelleVersion);
NV_EVENEMENT_SVCMAJ(TEvenementServeurOccupe);
NV_EVENEMENT_SVCMAJ(TEvenementPlaceDisponibleInsuffisante);
NV_EVENEMENT_SVCMAJ(TEvenementFichierNonSigne);
NV_EVENEMENT_SVCMAJ(TEvenementFinInstallation);
NV_EVENEMENT_SVCMAJ(TEvenementDemInst);
NV_EVENEMENT_SVCMAJ(TEvenementDemInstReEntrante);
NV_EVENEMENT_SVCMAJ_LIBELLE(TEvenementRelServNT);
NV_EVENEMENT_SVCMAJ(TEvenementStopNT);
NV_EVENEMENT_SVCMAJ_LIBELLE(TEvenementEchecServiceNT);
NV_EVENEMENT_SVCMAJ(TEvenementRelanProc);
NV_EVENEMENT_SVCMAJ(TEvenementEffacTele);
NV_EVENEMENT_SVCMAJ(TEvenementInstChang);
NV_EVENEMENT_SVCMAJ(TEvenementPathProcessus);
NV_EVENEMENT_SVCMAJ(TEvenementKillProc);
NV_EVENEMENT_SVCMAJ(TEvenementEchecKillProc);
NV_EVENEMENT_SVCMAJ(TEvenementDebutInst);
NV_EVENEMENT_SVCMAJ(TEvenementArretApp);
NV_EVENEMENT_SVCMAJ(TEvenementErrImp);
NV_EVENEMENT_SVCMAJ(TEvenementErrPre);
NV_EVENEMENT_SVCMAJ(TEvenementErrInstCreatProc);
NV_EVENEMENT_SVCMAJ(TEvenementErreurTeleIna);
NV_EVENEMENT_SVCMAJ(TEvenementTimeOut);
NV_EVENEMENT_SVCMAJ(TEvenementEnreProd);
NV_EVENEMENT_SVCMAJ(TEvenementEnreNouvInstProd);
NV_EVENEMENT_SVCMAJ(TEvenementEnreMajProd);
NV_EVENEMENT_SVCMAJ(TEvenementErrConnex);
NV_EVENEMENT_SVCMAJ(TEvenementErrNamedPipeMess);
NV_EVENEMENT_SVCMAJ(TEvenementErrNamedPipe);
NV_EVENEMENT_SVCMAJ_LIBELLE(TEvenementChangOpt);
NV_EVENEMENT_SVCMAJ(TEvenementMeillVers);
NV_EVENEMENT_SVCMAJ(TEvenementTraceInfo);
NV_EVENEMENT_SVCMAJ(TEvenementDossierInaccessible);
NV_EVENEMENT_SVCMAJ(TEvenementRefusArret);
NV_EVENEMENT_SVCMAJ(TEvenementVersionExacte);
NV_EVENEMENT_SVCMAJ(TEvenementFinTele);
NV_EVENEMENT_SVCMAJ(TEvenementDebTel);
NV_EVENEMENT_SVCMAJ(TEvenementClean);
NV_EVENEMENT_SVCMAJ(TEvenementPertInter);
NV_EVENEMENT_SVCMAJ(TEvenementFermeture);
NV_EVENEMENT_SVCMAJ(TEvenementInterOK);
NV_EVENEMENT_SVCMAJ(TEvenementDemarrage);
NV_EVENEMENT_SVCMAJ(TEvenementChangProx);
NV_EVENEMENT_SVCMAJ(TEvenementErrTele);
NV_EVENEMENT_SVCMAJ(TEvenementTypeMimeInvalid);
NV_EVENEMENT_SVCMAJ(TEvenementErrHttp);
NV_EVENEMENT_SVCMAJ(TEvenementErrConnecWinHttpV2);
NV_EVENEMENT_SVCMAJ(TEvenementErrSoapServeur);
NV_EVENEMENT_SVCMAJ_LIBELLE(TEvenementTelechargementLangue);
NV_EVENEMENT_SVCMAJ(TEvenementRangeAbsent);
NV_EVENEMENT_SVCMAJ_LIBELLE(TEvenementUtilisationCacheTelechargement);
NV_EVENEMENT_SVCMAJ_LIBELLE(TEvenementInstallationMajeure);

// Built with its error code by the error of the same name.
class TEvenementErrConnecWinHttp : public TEvenementJournalSvcMaj {
  NV_OBJET_SERIALISABLE(TEvenementErrConnecWinHttp, TEvenementJournalSvcMaj);

 public:
  explicit TEvenementErrConnecWinHttp(bool AAvecLiberation = true)
      : TEvenementJournalSvcMaj(AAvecLiberation, Description()) {}
  TEvenementErrConnecWinHttp(bool AAvecLiberation, int32_t ACodeErreur);
  static const TypeDescriptionEvenementSvcMaj& Description();
  String GetLibelle() override;
};

// Declares the 53 classes in the meta-information registry (start-up).
void DeclarerEvenementsJournalSvcMaj();
// The names of the 53 classes, in declaration order.
const std::vector<const char16_t*>& NomsEvenementsJournalSvcMaj();
