#include "application/update/ErreursSvcMaj.h"

#include "application/update/EvenementsJournalSvcMaj.h"
#include "platform/core/Format.h"
#include "serialisation/formatters/Formateur.h"

String TSvcMajErreurVersionInexistante::GetMessage() { return Format(LoadResString(SSvcMajVersionInexistante), {FVersion}); }
void TSvcMajErreurVersionInexistante::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Serialiser(formateur, format);
  formateur->EcrireString(FVersion);
}
void TSvcMajErreurVersionInexistante::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Deserialiser(formateur, format);
  formateur->LireString(FVersion);
}

String TSvcMajErreurTypeMimeNonValide::GetMessage() { return Format(LoadResString(SSvcMajTypeMimeNonValide), {FTypeMime}); }
void TSvcMajErreurTypeMimeNonValide::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Serialiser(formateur, format);
  formateur->EcrireString(FTypeMime);
  formateur->EcrireString(FContenu);
}
void TSvcMajErreurTypeMimeNonValide::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Deserialiser(formateur, format);
  formateur->LireString(FTypeMime);
  formateur->LireString(FContenu);
}

String TSvcMajErreurVersionEnCours::GetMessage() { return Format(LoadResString(SSvcMajVersionEnCours), {FVersion}); }
void TSvcMajErreurVersionEnCours::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Serialiser(formateur, format);
  formateur->EcrireString(FVersion);
}
void TSvcMajErreurVersionEnCours::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Deserialiser(formateur, format);
  formateur->LireString(FVersion);
}

String TSvcMajErreurConnecWinHttp::GetMessage() {
  RefPtr<TEvenementErrConnecWinHttp> evenement = New<TEvenementErrConnecWinHttp>(true, FCodeErreur);
  return evenement->GetLibelle();
}
void TSvcMajErreurConnecWinHttp::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Serialiser(formateur, format);
  formateur->EcrireInteger(FCodeErreur);
}
void TSvcMajErreurConnecWinHttp::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Deserialiser(formateur, format);
  FCodeErreur = formateur->LireInteger();
}

String TSvcMajErreurPlaceDisqueInsuffisante::GetMessage() {
  return Format(LoadResString(SSvcMajPlaceDisqueInsuffisante), {FLecteur, FMegaOctets});
}
void TSvcMajErreurPlaceDisqueInsuffisante::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Serialiser(formateur, format);
  formateur->EcrireInteger(FMegaOctets);
  formateur->EcrireString(FLecteur);
}
void TSvcMajErreurPlaceDisqueInsuffisante::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Deserialiser(formateur, format);
  FMegaOctets = formateur->LireInteger();
  formateur->LireString(FLecteur);
}

String TSvcMajErreurFichierNonSigne::GetMessage() { return Format(LoadResString(SSvcMajFichierNonSigne), {FCode}); }
void TSvcMajErreurFichierNonSigne::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Serialiser(formateur, format);
  formateur->EcrireString(FCode);
}
void TSvcMajErreurFichierNonSigne::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Deserialiser(formateur, format);
  formateur->LireString(FCode);
}

String TSvcMajErreurInstallation::GetMessage() { return Format(LoadResString(SSvcMajInstallation), {FDetail}); }
void TSvcMajErreurInstallation::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Serialiser(formateur, format);
  formateur->EcrireString(FDetail);
}
void TSvcMajErreurInstallation::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Deserialiser(formateur, format);
  formateur->LireString(FDetail);
}

String TSvcMajErreurSignature::GetMessage() { return LoadResString(SSvcMajSignature); }

void DeclarerErreursSvcMaj() {
  DeclarerClasseSerialisable<TSvcMajErreurVersionInexistante>();
  DeclarerClasseSerialisable<TSvcMajErreurTypeMimeNonValide>();
  DeclarerClasseSerialisable<TSvcMajErreurVersionEnCours>();
  DeclarerClasseSerialisable<TSvcMajErreurConnecWinHttp>();
  DeclarerClasseSerialisable<TSvcMajErreurPlaceDisqueInsuffisante>();
  DeclarerClasseSerialisable<TSvcMajErreurFichierNonSigne>();
  DeclarerClasseSerialisable<TSvcMajErreurInstallation>();
  DeclarerClasseSerialisable<TSvcMajErreurSignature>();
}
