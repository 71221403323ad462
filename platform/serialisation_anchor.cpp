// Anchors the serialisation library until its first unit lands.
