// A library that holds nothing but the chat template page as its "template" resource of type "html".
extern "C" __declspec(dllexport) int ChatTemplate() { return 0; }
