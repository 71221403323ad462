/*
 * Gives the update service's errors their message text and their serialised form, so that an error
 * can be written, read back and still produce its message. The message is not stored: it is
 * rebuilt from the fields on each call. In every pair of methods the base class goes first, then
 * the fields in the same order on both sides; changing one side alone would misread the stream.
 */
#include "application/update/ErreursSvcMaj.h"

#include "application/update/EvenementsJournalSvcMaj.h"
#include "platform/core/Format.h"
#include "serialisation/formatters/Formateur.h"

// Modele chooses the resource string and FTexte fills it, so the errors built on this class share
// one message method and one stream layout.
String TSvcMajErreurTexte::GetMessage() { return Format(LoadResString(Modele()), {FTexte}); }
void TSvcMajErreurTexte::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Serialiser(formateur, format);
  formateur->EcrireString(FTexte);
}
void TSvcMajErreurTexte::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Deserialiser(formateur, format);
  formateur->LireString(FTexte);
}

String TSvcMajErreurTypeMimeNonValide::GetMessage() { return Format(LoadResString(SSvcMajTypeMimeNonValide), {FTypeMime}); }
void TSvcMajErreurTypeMimeNonValide::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Serialiser(formateur, format);
  formateur->EcrireString(FTypeMime);
  // The content travels with the error although GetMessage shows only the MIME type.
  formateur->EcrireString(FContenu);
}
void TSvcMajErreurTypeMimeNonValide::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TErreur::Deserialiser(formateur, format);
  formateur->LireString(FTypeMime);
  formateur->LireString(FContenu);
}

String TSvcMajErreurConnecWinHttp::GetMessage() {
  // A temporary journal event is built just for its label, so the error reads the same as that
  // event.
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
  // The message takes the drive first and the megabytes second, the reverse of the stream order
  // below; the two orders are independent.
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

// The text takes no argument.
String TSvcMajErreurSignature::GetMessage() { return LoadResString(SSvcMajSignature); }

// Registers the concrete error classes with the serialisation library. TSvcMajErreurTexte is not
// registered itself, and a new serialisable error needs its own line here.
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
