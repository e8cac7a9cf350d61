// The message senders of the simulated runtime. Each saves the caller's argument registers
// (general and vector, and %al for variadic callers), asks the runtime for the method, restores
// them and jumps, so the method runs as if it had been called directly with any argument shape.
// A nil receiver answers zero. Layer: simulated platform.

#define SAVE_ARGS \
  push %rbp; \
  .cfi_def_cfa_offset 16; \
  .cfi_offset %rbp, -16; \
  mov %rsp, %rbp; \
  .cfi_def_cfa_register %rbp; \
  sub $192, %rsp; \
  mov %rdi, 0(%rsp); \
  mov %rsi, 8(%rsp); \
  mov %rdx, 16(%rsp); \
  mov %rcx, 24(%rsp); \
  mov %r8, 32(%rsp); \
  mov %r9, 40(%rsp); \
  mov %rax, 48(%rsp); \
  movdqa %xmm0, 64(%rsp); \
  movdqa %xmm1, 80(%rsp); \
  movdqa %xmm2, 96(%rsp); \
  movdqa %xmm3, 112(%rsp); \
  movdqa %xmm4, 128(%rsp); \
  movdqa %xmm5, 144(%rsp); \
  movdqa %xmm6, 160(%rsp); \
  movdqa %xmm7, 176(%rsp)

#define RESTORE_ARGS_AND_JUMP \
  mov %rax, %r11; \
  mov 0(%rsp), %rdi; \
  mov 8(%rsp), %rsi; \
  mov 16(%rsp), %rdx; \
  mov 24(%rsp), %rcx; \
  mov 32(%rsp), %r8; \
  mov 40(%rsp), %r9; \
  mov 48(%rsp), %rax; \
  movdqa 64(%rsp), %xmm0; \
  movdqa 80(%rsp), %xmm1; \
  movdqa 96(%rsp), %xmm2; \
  movdqa 112(%rsp), %xmm3; \
  movdqa 128(%rsp), %xmm4; \
  movdqa 144(%rsp), %xmm5; \
  movdqa 160(%rsp), %xmm6; \
  movdqa 176(%rsp), %xmm7; \
  mov %rbp, %rsp; \
  pop %rbp; \
  .cfi_def_cfa %rsp, 8; \
  .cfi_restore %rbp; \
  jmp *%r11

  .text

// objc_msgSend(self, op, ...)
  .globl objc_msgSend
  .type objc_msgSend, @function
  .p2align 4
objc_msgSend:
  .cfi_startproc
  test %rdi, %rdi
  jz 1f
  SAVE_ARGS
  call kestle_sim_lookup@PLT
  RESTORE_ARGS_AND_JUMP
1:
  xor %eax, %eax
  xor %edx, %edx
  pxor %xmm0, %xmm0
  pxor %xmm1, %xmm1
  ret
  .cfi_endproc
  .size objc_msgSend, .-objc_msgSend

// objc_msgSend_stret(result memory, self, op, ...): the result goes through memory.
  .globl objc_msgSend_stret
  .type objc_msgSend_stret, @function
  .p2align 4
objc_msgSend_stret:
  .cfi_startproc
  test %rsi, %rsi
  jz 1f
  SAVE_ARGS
  mov %rsi, %rdi
  mov %rdx, %rsi
  call kestle_sim_lookup@PLT
  RESTORE_ARGS_AND_JUMP
1:
  mov %rdi, %rax
  ret
  .cfi_endproc
  .size objc_msgSend_stret, .-objc_msgSend_stret

// objc_msgSendSuper(super record, op, ...): the method of super_class, run on receiver.
  .globl objc_msgSendSuper
  .type objc_msgSendSuper, @function
  .p2align 4
objc_msgSendSuper:
  .cfi_startproc
  test %rdi, %rdi
  jz 1f
  cmpq $0, (%rdi)
  je 1f
  SAVE_ARGS
  call kestle_sim_lookup_super@PLT
  mov 0(%rsp), %rdi
  mov (%rdi), %rdi
  mov %rdi, 0(%rsp)
  RESTORE_ARGS_AND_JUMP
1:
  xor %eax, %eax
  xor %edx, %edx
  pxor %xmm0, %xmm0
  pxor %xmm1, %xmm1
  ret
  .cfi_endproc
  .size objc_msgSendSuper, .-objc_msgSendSuper

  .section .note.GNU-stack, "", @progbits
