// The pack written by tolvo_picture_pack, linked in as read-only data: the
// pictures are used where they lie, without a copy.
#ifndef TOLVO_PICTURE_PACK_FILE
#error "TOLVO_PICTURE_PACK_FILE names the pack to link in"
#endif

__asm__(".section .rodata.tolvo_window_pictures,\"a\",@progbits\n"
        ".balign 64\n"
        ".globl tolvo_window_pictures\n"
        ".hidden tolvo_window_pictures\n"
        "tolvo_window_pictures:\n"
        ".incbin \"" TOLVO_PICTURE_PACK_FILE "\"\n"
        ".globl tolvo_window_pictures_end\n"
        ".hidden tolvo_window_pictures_end\n"
        "tolvo_window_pictures_end:\n"
        ".previous\n");
